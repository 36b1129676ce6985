#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"

namespace testsupport {

// A matrix written one string per taxon, one cell per character: a state
// symbol 0-9 (or a letter A.. for 10..), "?" missing, "(..)" polymorphic
// group, "{..}" uncertain group. types[c-1] is the type code of character c
// (0 when left out); strat_chr designates the stratigraphic character and
// makes the ranges. Numbers of states are made from the cells. Throws
// std::invalid_argument on a symbol that is no state.
std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows,
                               const std::vector<int>& types = {}, int strat_chr = 0);

}  // namespace testsupport
