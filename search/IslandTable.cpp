/*
 * Writes the island records to standard output in one pass, working from its two arguments alone.
 */
#include "search/IslandTable.h"

#include <iomanip>
#include <iostream>

void PrintIslandTable(const std::vector<ISLAND>& islands, float best_debt) {
  std::cout << "\n";
  std::cout << "\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n";
  int i = 0;
  for (const ISLAND& rec : islands) {
    ++i;
    // A width set by setw holds for the next item only, so each padded column sets its own.
    std::cout << std::setw(10) << i << std::setw(6) << rec.debt << std::setw(14) << rec.ntrees
              << "(" << rec.ntops << ")";
    // Debts are compared exactly; a record at best_debt with ntrees 0 still gets the dashes.
    if (rec.debt == best_debt && rec.ntrees == 1) {
      std::cout << std::setw(11) << rec.first;
    } else if (rec.debt == best_debt && rec.ntrees > 1) {
      std::cout << std::setw(11) << rec.first << "-" << rec.last;
    } else {
      std::cout << std::setw(11) << "---";
    }
    std::cout << std::setw(10) << rec.hits << "\n";
  }
}
