/*
 * Builds one list of record lines and renders it either as a bracketed NEXUS comment or as plain
 * text; a tree's debts get a comment of their own. Without an input name both forms of the record
 * are empty.
 */
#include "output/RunProvenance.h"

#include "output/NexusLabel.h"
#include "output/ResultsTable.h"
#include "util/ProgramVersion.h"

std::vector<std::string> ProvenanceLines(const RunProvenance& p) {
  if (p.input.empty()) return {};
  std::vector<std::string> lines{std::string("MorvaKine ") + kProgramVersion};
  if (!p.input.empty()) lines.push_back("data file: " + p.input);
  if (!p.seed.empty()) lines.push_back(p.seed);
  if (!p.settings.empty()) lines.push_back("settings: " + p.settings);
  if (!p.outcome.empty()) lines.push_back(p.outcome);
  return lines;
}

std::string ProvenanceNexusComment(const RunProvenance& p) {
  if (p.input.empty()) return std::string();
  std::string text;
  for (const std::string& line : ProvenanceLines(p)) text += (text.empty() ? "" : "\n ") + line;
  // Brackets are replaced before the outer pair is added; the other way round, the comment's own
  // brackets would become parentheses too.
  return "[" + CommentSafe(text.c_str()) + "]\n";
}

std::string ProvenanceText(const RunProvenance& p) {
  std::string text;
  for (const std::string& line : ProvenanceLines(p)) text += line + "\n";
  return text;
}

std::string TreeDebtComment(float total, float morph, float strat) {
  return "[debt " + TableNumber(total) + ": morph " + TableNumber(morph) + ", strat " +
         TableNumber(strat) + "]";
}
