#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/simulate/SimOptions.h"
#include "tools/simulate/Simulate.h"

// morvakine-simulate: writes a simulated NEXUS data set for MorvaKine.
// The data go to standard output or the -o file; messages about the
// command line go to standard error so they never mix with the data.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  SimOptions options;
  std::string error;
  switch (ParseSimOptions(args, options, error)) {
    case SimCommand::kHelp:
      std::cout << SimHelpText();
      return 0;
    case SimCommand::kError:
      std::cerr << "morvakine-simulate: " << error << '\n';
      return 1;
    case SimCommand::kRun:
      break;
  }
  // The whole file is made first, so a run that fails leaves no half file.
  std::ostringstream text;
  WriteSimulatedData(options, text);
  if (options.output.empty() || options.output == "-") {
    std::cout << text.str() << std::flush;
    return std::cout ? 0 : 1;
  }
  std::ofstream file(options.output, std::ios::binary);
  if (!file) {
    std::cerr << "morvakine-simulate: cannot open '" << options.output << "' for writing\n";
    return 1;
  }
  file << text.str();
  file.close();
  if (!file) {
    std::cerr << "morvakine-simulate: error writing '" << options.output << "'\n";
    return 1;
  }
  return 0;
}
