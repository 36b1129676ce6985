#pragma once

// Helpers shared by the tests of the command line, the settings and trees
// blocks and the analysis run.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "run/AnalysisRun.h"
#include "run/CommandLine.h"
#include "run/RunRecord.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tests/support/TreeText.h"
#include "tree/NODE.h"

namespace runtest {

// The program's command line with the given arguments, parsed.
inline ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "morvakine");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Expects the arguments to be refused as a usage error with the message,
// which is one line.
inline void ExpectUsageFault(const std::vector<const char*>& args, const std::string& message) {
  const ParsedCommandLine p = Parse(args);
  EXPECT_EQ(p.action, CommandLineAction::kUsageError) << message;
  EXPECT_EQ(p.message, message);
  EXPECT_EQ(p.message.find('\n'), std::string::npos) << message;
}

// A DATA object of the given taxon labels (one character, unused).
inline std::unique_ptr<DATA> MakeData(const std::vector<std::string>& labels) {
  testsupport::CoutCapture quiet;
  auto data = std::make_unique<DATA>(static_cast<int>(labels.size()), 1);
  data->AllocateTaxonLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::snprintf(data->taxon_labels[i + 1], DATA::kLabelSize, "%s", labels[i].c_str());
  }
  return data;
}

// A matrix of n taxa T1..Tn and one unordered character in which taxon 1
// differs (or, with flat, no taxon: every tree is then optimal).
inline std::unique_ptr<DATA> MakeOneCharacterData(int n, bool flat) {
  std::vector<std::string> labels;
  for (int t = 1; t <= n; ++t) labels.push_back("T" + std::to_string(t));
  std::unique_ptr<DATA> data = MakeData(labels);
  testsupport::CoutCapture quiet;
  data->AllocateChrType();
  data->AllocateChrWeights();
  data->AllocateIncludedChrs();
  data->SetChrType(1, 0);
  data->SetChrWeight(1, 1.0f);
  data->IncludeChr(1);
  for (int t = 1; t <= n; ++t) data->SetMatrix(t, 1, t == 1 && !flat ? 2ULL : 1ULL);
  data->MakeNStates();
  return data;
}

// The fixed tips of a tree array, in taxon order.
using testsupport::FixedTips;

// Runs the analysis of the record with dir as the working directory (where
// the search also leaves its intermediate tree file); out gets what it
// printed. Returns the exit status.
inline int RunAnalysisIn(const std::string& dir, RunRecord& run, std::string& out) {
  const testsupport::InFolder in(dir);
  testsupport::CoutCapture capture;
  const int status = RunAnalysis(run);
  out = capture.Text();
  return status;
}

}  // namespace runtest
