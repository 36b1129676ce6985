#pragma once

class DATA;
class NODE;

// Data on which every tree scores the same total debt under every ancestor
// assignment: each character is excluded, weighs nothing or shows fewer
// than two states, and the stratigraphic character (if any) weighs nothing
// or dates no taxon. The ancestor search then ties everywhere and only the
// first trees it meets can be kept.
bool EveryAssignmentScoresAlike(DATA* data);

// Whether the shortcut for such data is in use (MORVAKINE_FULL_TIES=1 in
// the environment turns it off).
bool TiedAssignmentShortcutEnabled();

// Number of complete assignments the ancestor search below position depth
// of order (order[1..n], taxon numbers; null for taxon order) reaches on
// tree when every gain is zero: each tip is tried fixed and unfixed, except
// that a tip whose sister tip is fixed stays unfixed. So a pair of sister
// tips gives three assignments and any other tip two. The tips at positions
// depth..n must be unfixed; -1 when one is not. Saturates at 2^62.
long long TiedAssignmentCount(NODE* tree, const int* order, int depth, int n);
