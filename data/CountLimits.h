#pragma once

// Largest taxa and character counts a run takes. The TAXA, CHARACTERS and
// DATA readers refuse larger counts with a warning (the block is skipped),
// and the matrix store ends the run on them, so every way into the store
// has the same limits. They keep the counts far from overflowing int
// arithmetic (the store holds 2*ntaxa rows of nchrs+1 cells); the store's
// byte limit is checked as well, and the tree search, which keeps tables of
// 2*ntaxa by ntaxa+1 entries per tree, runs out of memory far earlier.
const long kMaxTaxaCount = 100000;
const long kMaxChrsCount = 1000000;
