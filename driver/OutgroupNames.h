#pragma once

#include <string>

class DATA;

// The taxon an outgroup name stands for, as the MORVAKINE block's OUTGROUP
// command and the command line's outgroup option give it: the taxon whose
// label is exactly the name (case counts; a quoted label is compared with
// its quotes, as the matrix rows gave it, e.g. 'Fallotaspis typica'), or,
// when no label is the name, a whole number 1..ntaxa names that taxon.
// 0 when the name stands for no taxon (or no labels have been read).
int FindOutgroupTaxon(const std::string& name, const DATA* data);
