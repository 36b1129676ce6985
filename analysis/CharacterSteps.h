#pragma once

class DATA;

// The bounds and ratios behind the consistency and retention indices, for
// the whole-tree indices (FitIndices.cpp) and the per-character ones
// (CharacterChanges).

// Least steps of character c on any tree: one per state beyond the first.
float MinimumSteps(DATA* data, int c);
// Most steps of character c on any tree: the taxa that do not show its
// most frequent state (a taxon with several states counts for each of
// them, a missing taxon for none).
float MaximumSteps(DATA* data, int c);
// Consistency index from the minimum and observed steps. With no observed
// steps a tree that needs none fits perfectly (1.0); steps needed but none
// observed (possible only with zero weights or with states shown by
// uncertain cells alone) gives 0.0.
float ConsistencyRatio(float min_steps, float observed);
// Retention index; 0.0 when the maximum equals the minimum.
float RetentionRatio(float max_steps, float min_steps, float observed);
