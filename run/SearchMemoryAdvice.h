#pragma once

#include <string>

class HeuristicSearchClass;

// How a search's settings can need less memory: the tree limit and the
// island buffer (MAXTREES, CHANNEL) with their values, since the search
// keeps that many trees and a clade table for each, whose size grows with
// the square of the number of taxa.
std::string SearchMemoryAdvice(HeuristicSearchClass& search, int ntaxa);
