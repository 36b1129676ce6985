#include "util/ConsoleWait.h"

#include <iostream>

void WaitForTypedNumber() {
  std::cout << std::flush;
  int n = 0;
  if (!(std::cin >> n)) {
    std::cin.clear();
    // Leave the stream usable for later prompts; at end of input nothing
    // more can be read anyway.
    if (!std::cin.eof()) std::cin.ignore(1);
  }
}
