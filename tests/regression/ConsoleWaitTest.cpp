#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/support/Console.h"
#include "util/ConsoleWait.h"

namespace {

// Runs WaitForTypedNumber with standard input reading `typed`; returns what
// is left to read afterwards.
std::string LeftAfterWait(const std::string& typed) {
  testsupport::Console console(typed);
  WaitForTypedNumber();
  const bool usable = !std::cin.fail();
  std::string rest;
  std::getline(std::cin, rest, '\0');
  return usable ? rest : "<stream left failed>";
}

}  // namespace

// A consistency message waits for a typed number, but no input may make it
// wait for ever: at the end of input, or on text that is not a number, it
// carries on and leaves standard input readable.
TEST(ConsoleWait, CarriesOnWhateverIsTyped) {
  struct Case {
    const char* typed;
    const char* left;
  };
  const Case cases[] = {
      {"", ""},               // end of input straight away
      {"7\nnext", "\nnext"},  // the number is consumed, nothing more
      {"abc\n", "bc\n"},      // not a number: one character is passed over
      {"\n\n", ""},           // only line ends, then end of input
      {"-\n3", "3"},          // a sign without digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeftAfterWait(c.typed), c.left) << "typed: '" << c.typed << "'";
  }
}

// At the end of input every later wait returns at once as well.
TEST(ConsoleWait, RepeatedWaitsAtEndOfInputReturn) {
  std::istringstream in("");
  std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
  for (int i = 0; i < 1000; i++) WaitForTypedNumber();
  std::cin.rdbuf(old_in);
  std::cin.clear();
  SUCCEED();
}
