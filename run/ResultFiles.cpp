/*
 * Turns the trees of a finished run into the tables, tree files and pictures that were asked for,
 * and words the record of how the run was made. WriteRequestedResults drives the writing: each
 * kind of file has its own helper, which returns false on failure, and the remaining files are
 * still tried. The helpers share the run's DATA, whose interval rows the dating of a tree fills,
 * so the order of scoring, dating and reading matters. Trees and taxa are numbered from 1, and
 * vectors indexed by them carry an unused entry 0. Captions and record take the search's outcome
 * from one function, so that they agree.
 */
#include "run/ResultFiles.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/CharacterChanges.h"
#include "analysis/CladeSupport.h"
#include "analysis/Consensus.h"
#include "analysis/StratFit.h"
#include "data/DATA.h"
#include "nexus/SettingEcho.h"
#include "output/ChangesTable.h"
#include "output/ConsensusFile.h"
#include "output/DatedTrees.h"
#include "output/FigureExport.h"
#include "output/ResultsTable.h"
#include "output/RunProvenance.h"
#include "output/SafeFile.h"
#include "output/StratLayout.h"
#include "output/SupportLabels.h"
#include "output/SvgWriter.h"
#include "output/WriteTextFile.h"
#include "run/CommandLine.h"
#include "run/FitTest.h"
#include "run/ResultNames.h"
#include "run/RunRecord.h"
#include "run/SummaryTable.h"
#include "scoring/ParsimonyClass.h"
#include "search/ISLAND.h"
#include "tree/GeneralTree.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"
#include "util/StopRequest.h"

namespace {

std::string OutputName(const RunRecord& run, const std::string& what, const char* ext) {
  return ResultFileName(run.stem, what, ext);
}

// The island (its row of the island table) of each stored tree 1..count;
// 0 for none. Only the islands at the best debt hold stored trees, and
// trees past the tree limit were dropped, so a range may reach past count.
std::vector<int> TreeIslands(const RunRecord& run, int count) {
  // One entry more than there are trees, so that the index is the tree number; a negative count is
  // taken as 0.
  std::vector<int> island(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0);
  for (std::size_t r = 0; r < run.islands.size(); ++r) {
    const ISLAND& rec = run.islands[r];
    if (rec.debt != run.best_debt || rec.first < 1) continue;
    // With count 6, a best row 0 holding trees 1 to 3 and a best row 2 holding 4 to 9, trees 1 to
    // 3 get island 1 and trees 4 to 6 get island 3; the rest of the second range is cut off.
    for (int k = rec.first; k <= rec.last && k <= count; ++k)
      island[static_cast<std::size_t>(k)] = static_cast<int>(r) + 1;
  }
  return island;
}

// The record of the run for its tables, which hold no comment lines (R's
// read.delim and pandas read a table as it is): STEM_run_MorvaKine.txt,
// naming the tables it goes with.
bool WriteTablesRecord(const RunRecord& run) {
  const ResultRequests& want = run.requests;
  std::string tables;
  for (const std::string& name : RequestedFileNames(run.stem, want)) {
    // The length test comes first because a shorter name would make size() - 4 wrap, and compare
    // throws on a start past the end.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tsv") == 0)
      tables += (tables.empty() ? "" : " ") + FileNameOf(name);
  }
  // Without a table there is nothing to record, which counts as success.
  if (tables.empty()) return true;
  return WriteTextFile(OutputName(run, "run", "txt").c_str(),
                       ProvenanceText(run.provenance) + "tables: " + tables + "\n",
                       "the record of the run", "the record was not written");
}

// Makes one row for each tree. The scores come from a copy of the tree, while the fit, the
// ancestors and the description are read from the stored tree itself.
bool WriteTable(const RunRecord& run, NODE** trees, int count,
                const std::vector<FitPValues>& fit_test) {
  const std::vector<int> islands = TreeIslands(run, count);
  DATA* data = run.data.get();
  ParsimonyClass parsimony;
  std::vector<ResultRow> rows;
  for (int i = 1; i <= count; ++i) {
    const TreeScores s = ScoreTreeCopy(trees[i], data, parsimony);
    ResultRow r;
    r.tree = i;
    r.island =
        static_cast<std::size_t>(i) < islands.size() ? islands[static_cast<std::size_t>(i)] : 0;
    r.total = s.total;
    r.morph = s.morph;
    r.strat = s.strat;
    r.morph_noanc = s.morph_noanc;
    r.ci = s.ci;
    r.ri = s.ri;
    r.rci = s.rci;
    r.strat_ri = s.strat_ri;
    r.colless = s.symm;
    r.has_strat = data->HasStratRanges();
    r.fit = StratigraphicFit(trees[i], data);
    // fit_test is indexed by tree number. It is empty when no test was asked for or the test
    // failed, and the rows then get no p-values.
    if (static_cast<std::size_t>(i) < fit_test.size()) {
      r.has_fit_test = true;
      r.p = fit_test[static_cast<std::size_t>(i)];
    }
    r.ancestors = AncestorLabels(trees[i], *data->GetNTaxa(), data->taxon_labels);
    r.description = TreeDescription(trees[i], data->GetNTaxa());
    rows.push_back(r);
  }
  const std::string path = OutputName(run, "results", "tsv");
  if (!WriteResultsTable(rows, path.c_str())) return false;
  std::cout << "\n\tResults table written to " << path << "\n";
  return true;
}

// Entry 0 is an empty label, so a taxon's number is its index.
std::vector<std::string> LabelList(const DATA* data) {
  std::vector<std::string> labels(1);
  for (int t = 1; t <= *data->GetNTaxa(); ++t) labels.emplace_back(data->taxon_labels[t]);
  return labels;
}

// First and last interval of every taxon, -1 when undated or without ranges.
void TaxonRanges(const DATA* data, std::vector<int>& fa, std::vector<int>& la) {
  const int n = *data->GetNTaxa();
  fa.assign(static_cast<std::size_t>(n) + 1, -1);
  la.assign(static_cast<std::size_t>(n) + 1, -1);
  // The vectors are sized before this return, so callers can index them by taxon in a run without
  // ranges too; they then read -1.
  if (!data->HasStratRanges()) return;
  for (int t = 1; t <= n; ++t) {
    fa[static_cast<std::size_t>(t)] = *data->GetFInt(t);
    la[static_cast<std::size_t>(t)] = *data->GetLInt(t);
  }
}

// "total debt T = morph debt M + strat debt S" for one tree.
std::string DebtCaption(NODE* tree, DATA* data, bool timed) {
  ParsimonyClass parsimony;
  const TreeScores s = ScoreTreeCopy(tree, data, parsimony);
  if (!timed) return "total debt " + TableNumber(s.total);
  const float morph = s.morph;  // with the tree's ancestors
  // The stratigraphic part is what remains of the total after the morphological debt, so the two
  // parts add up to the total. With total 20, morph 14 and 3 intervals the caption gives strat
  // debt 6, and since 6 and 3 differ by more than 0.001 the unweighted 3 follows in brackets.
  std::string text = "total debt " + TableNumber(s.total) + " = morph debt " + TableNumber(morph) +
                     " + strat debt " + TableNumber(s.total - morph);
  // A stratigraphic character of weight other than 1 adds its weighted debt.
  if (std::fabs(s.total - morph - s.strat) > 1e-3f)
    text += " (" + TableNumber(s.strat) + " intervals, weighted)";
  return text;
}

// The time scale the command line gave, else the one of the MORVAKINE
// block (TIMESCALE), or null.
const TimeScale* RunTimeScale(const RunRecord& run) {
  // The pointer returned leads into the run's options or requests, so it must not outlive them.
  if (run.options != nullptr && !run.options->timescale_file.empty())
    return &run.options->timescale;
  return run.requests.timescale.get();
}

// How the run's search ended, as the captions and the record of the run
// say it.
std::string RunOutcome(const RunRecord& run) {
  // Asked first, since a run that only scores given trees has no search whose stop could be
  // reported.
  if (run.requests.score != ResultRequests::Score::kOff)
    return "Trees given in the file, scored (no search).";
  const char* reason = nullptr;
  // Every reason but kNone must set the text here: it is appended to a std::string below, which
  // cannot take a null pointer. A new StopReason needs its own case.
  switch (SearchStopReason()) {
    case StopReason::kNone:
      return "Search complete.";
    case StopReason::kInterrupt:
      reason = "by an interrupt";
      break;
    case StopReason::kTerminate:
      reason = "by a termination request";
      break;
    case StopReason::kTimeLimit:
      reason = "at the time limit";
      break;
  }
  return std::string("Search stopped early ") + reason + " with " +
         std::to_string(SearchStopComplete()) + " of " + std::to_string(SearchStopTotal()) +
         " replicates complete: the best trees found so far.";
}

// The caption lines that say how final the trees are: complete or stopped,
// and whether the tree limit dropped equally good trees.
std::vector<std::string> RunNotes(const RunRecord& run, int count) {
  // The outcome is the first note in every run; the note on the tree limit is left out when given
  // trees were scored, as no search dropped trees there.
  std::vector<std::string> notes{RunOutcome(run)};
  if (run.requests.score != ResultRequests::Score::kOff) return notes;
  if (run.search != nullptr) {
    const int limit = *run.search->GetMaxTrees();
    // The note appears one tree short of the limit: with MAXTREES 100, 99 trees are enough to
    // bring it.
    if (count > 0 && count >= limit - 1) {
      notes.push_back("The tree limit was reached (MAXTREES " + std::to_string(limit) +
                      "): more equally good trees may exist.");
    }
  }
  return notes;
}

// The PDF and PNG asked for beside the picture STEM_WHAT_MorvaKine.svg,
// drawn from it.
bool WriteFigures(const RunRecord& run, const std::string& what) {
  // The SVG file is the source of both formats, so it must be on disk before this is called; both
  // callers return early when writing it failed.
  const std::string svg = OutputName(run, what, "svg");
  // A format that fails is remembered but does not keep the other from being tried.
  bool ok = true;
  for (const FigureFormat format : {FigureFormat::kPdf, FigureFormat::kPng}) {
    if (!(format == FigureFormat::kPdf ? run.requests.figure_pdf : run.requests.figure_png))
      continue;
    const std::string path = OutputName(run, what, FigureExtension(format));
    if (ExportFigure(svg.c_str(), format, path.c_str())) {
      std::cout << "\t" << (format == FigureFormat::kPdf ? "PDF" : "PNG")
                << " of the picture written to " << path << "\n";
    } else {
      ok = false;
    }
  }
  return ok;
}

// A page width asked for that the picture cannot take without its text
// falling below the readable minimum is said, with the width used.
void NoteWiderPage(const RunRecord& run, const std::vector<SvgPanel>& panels,
                   const SvgPicture& picture, const std::string& path) {
  // Zero or less means that no width was asked for.
  if (run.requests.svg_width <= 0) return;
  // The width is measured from the same panels and picture that were drawn, so call this after the
  // support labels are in place. Asked for 600 and measured at 742, the message gives both
  // numbers; a picture no wider than asked brings none.
  const double used = MeasurePanels(panels, picture).front().page_width;
  if (used <= run.requests.svg_width) return;
  std::cout << "\t***\tThe picture " << path << " is " << used << " pixels wide, not "
            << run.requests.svg_width << ": narrower, its smallest text would be below "
            << kSmallestText << " pixels\n";
}

// Draws stored tree k: caption and notes first, then the dating, the layout, and the support
// labels if there are any. False when the SVG or a PDF or PNG made from it could not be written.
bool WriteTreePicture(const RunRecord& run, NODE* tree, int k, int count,
                      const CladeSupport* support) {
  DATA* data = run.data.get();
  const bool timed = data->HasStratRanges();
  SvgPicture picture;
  picture.title = run.input_name != nullptr ? run.input_name : "";
  // The caption scores a copy of the tree, so it is made before the dating below. Scoring placed
  // between DateTree and TreeFromArray could replace the dates of this tree in the shared rows.
  picture.subtitle = "Tree " + std::to_string(k) + " of " + std::to_string(count) + ": " +
                     DebtCaption(tree, data, timed);
  picture.notes = RunNotes(run, count);
  picture.description = ProvenanceLines(run.provenance);
  picture.timescale = RunTimeScale(run);
  // The dates are those the scoring gives the nodes; they stay in the
  // interval rows until the next dating.
  ParsimonyClass parsimony;
  if (timed) parsimony.DateTree(GetRoot(tree, data->GetNTaxa()), data);
  // Must follow DateTree, whose dates it takes from the interval row. A run without ranges passes
  // null instead, and the plot gets no dates.
  const GeneralTree plot =
      TreeFromArray(tree, data->GetNTaxa(), timed ? data->GetFInt(0) : nullptr);
  std::vector<int> fa, la;
  TaxonRanges(data, fa, la);
  picture.labels = LabelList(data);
  picture.page_width = run.requests.svg_width;
  const std::string path = OutputName(run, "tree" + std::to_string(k), "svg");
  const StratLayout layout = LayOutTree(plot, fa, la, timed);
  // The panel keeps the address of the layout, so the layout has to live until the picture is
  // written and measured.
  std::vector<SvgPanel> panels{{&layout, "", false}};
  if (support != nullptr) {
    ShowSupportOnPicture(*support, false, picture);
    // The labels are matched against plot, the tree this panel's layout was made from; another
    // tree here would put them at the wrong clades.
    ShowSupportOnPanel(*support, plot, panels.front());
  }
  if (!WritePanelsSvg(panels, picture, path.c_str())) return false;
  std::cout << "\tPicture of tree " << k << " written to " << path << "\n";
  NoteWiderPage(run, panels, picture, path);
  return WriteFigures(run, "tree" + std::to_string(k));
}

// support becomes part of the file as percentages, so only a resampling's may be passed, never the
// decay.
bool WriteConsensus(const RunRecord& run, const ConsensusTrees& consensus,
                    const CladeSupport* support) {
  DATA* data = run.data.get();
  const std::string path = OutputName(run, "consensus", "nex");
  if (!WriteConsensusFile(consensus, *data->GetNTaxa(), data->taxon_labels,
                          run.input_name != nullptr ? run.input_name : "", path.c_str(),
                          ProvenanceNexusComment(run.provenance), support)) {
    return false;
  }
  std::cout << "\n\tStrict and majority-rule consensus written to " << path << "\n";
  return true;
}

bool WriteConsensusPicture(const RunRecord& run, const ConsensusTrees& consensus,
                           const CladeSupport* support) {
  DATA* data = run.data.get();
  std::vector<int> fa, la;
  TaxonRanges(data, fa, la);
  const bool timed = data->HasStratRanges();
  // Copies, because dating changes the trees and the consensus belongs to the caller.
  GeneralTree strict = consensus.strict;
  GeneralTree majority = consensus.majority;
  if (timed) {
    // Consensus nodes are dated from the first intervals of their taxa, not by DateTree as the
    // single trees are, hence the remark in the subtitle.
    DateFromTaxa(strict, fa);
    DateFromTaxa(majority, fa);
  }
  // The majority-rule consensus holds the strict one's clades and maybe
  // more: drawn below it when it has more, with each clade's percentage.
  const bool both = majority.nodes.size() > strict.nodes.size();
  SvgPicture picture;
  picture.title = run.input_name != nullptr ? run.input_name : "";
  picture.subtitle = (both ? "Strict and majority-rule consensus of " : "Strict consensus of ") +
                     std::to_string(consensus.ntrees) +
                     (consensus.ntrees == 1 ? " tree" : " trees");
  // With a single tree the two consensuses are bound to agree, so the remark is kept for two trees
  // or more.
  if (!both && consensus.ntrees > 1) picture.subtitle += " (the majority-rule one is the same)";
  if (timed) picture.subtitle += "; nodes at the first appearance of the earliest taxon below";
  picture.notes = RunNotes(run, consensus.ntrees);
  picture.description = ProvenanceLines(run.provenance);
  picture.timescale = RunTimeScale(run);
  picture.labels = LabelList(data);
  picture.page_width = run.requests.svg_width;
  // -1 marks a taxon without a figure. Entry 0 keeps it, as does a taxon past the end of
  // ancestor_trees, since the loop stops at the shorter of the two vectors.
  picture.ancestor_percent.assign(picture.labels.size(), -1);
  for (std::size_t t = 1; t < picture.labels.size() && t < consensus.ancestor_trees.size(); ++t)
    picture.ancestor_percent[t] = Percent(consensus.ancestor_trees[t], consensus.ntrees);
  const StratLayout strict_layout = LayOutTree(strict, fa, la, timed);
  // Laid out even when it is not drawn; it stands at this level, not inside the test below,
  // because the panel keeps its address until the picture is written.
  const StratLayout majority_layout = LayOutTree(majority, fa, la, timed);
  std::vector<SvgPanel> panels{{&strict_layout, both ? "Strict consensus" : "", false}};
  if (both) {
    panels.push_back({&majority_layout,
                      "Majority-rule consensus (clades in more than half of the trees)", true});
  }
  if (support != nullptr) {
    // Labels are added once both panels are in the vector, as adding a panel may move the earlier
    // ones. The majority tree is matched with the last panel only when it has one: otherwise front
    // and back are the same strict panel.
    ShowSupportOnPicture(*support, true, picture);
    ShowSupportOnPanel(*support, strict, panels.front());
    if (both) ShowSupportOnPanel(*support, majority, panels.back());
  }
  const std::string path = OutputName(run, "consensus", "svg");
  if (!WritePanelsSvg(panels, picture, path.c_str())) return false;
  std::cout << "\tPicture of the strict consensus written to " << path << "\n";
  NoteWiderPage(run, panels, picture, path);
  return WriteFigures(run, "consensus");
}

bool WriteDated(const RunRecord& run, NODE** trees, int count) {
  // Having no trees is reported but is not a failure: the run's result stays true.
  if (count < 1) {
    std::cout << "\n\t***\tNo trees: no dated trees were written\n";
    return true;
  }
  const std::string path = OutputName(run, "dated", "nex");
  if (!WriteDatedTreesFile(trees, count, run.data.get(),
                           run.input_name != nullptr ? run.input_name : "", path.c_str(),
                           ProvenanceNexusComment(run.provenance))) {
    return false;
  }
  std::cout << "\n\tDated trees written to " << path << "\n";
  return true;
}

// The changes on the first tree, or on every tree; each scored on a copy,
// which keeps its ancestors.
bool WriteChanges(const RunRecord& run, NODE** trees, int count, bool all) {
  DATA* data = run.data.get();
  ParsimonyClass parsimony;
  std::vector<TreeChanges> changes;
  std::vector<int> numbers;
  // Reads tree 1 without looking at count when all is false, so the caller must have ruled out an
  // empty list, as WriteRequestedResults does.
  const int last = all ? count : 1;
  for (int k = 1; k <= last; ++k) {
    OwnedTree copy(*data->GetNTaxa());
    CopyTree(trees[k], copy.get(), data->GetNTaxa());
    // changes and numbers grow together: entry i of one belongs to entry i of the other, and
    // numbers holds the tree's place in the list.
    changes.push_back(ChangesOnTree(copy.get(), data, parsimony, run.requests.changes_resolution));
    numbers.push_back(k);
  }
  const std::string path = OutputName(run, "changes", "tsv");
  if (!WriteChangesTable(changes, numbers, data->taxon_labels, path.c_str())) return false;
  std::cout << "\n\tCharacter changes " << (all ? "on every tree" : "on tree 1");
  if (run.requests.changes_resolution == ChangeResolution::kAcctran) std::cout << " (ACCTRAN)";
  if (run.requests.changes_resolution == ChangeResolution::kDeltran) std::cout << " (DELTRAN)";
  std::cout << " written to " << path << "\n";
  return true;
}

}  // namespace

// Files are made in a fixed order: fit test, results table, record of the tables, dated trees,
// changes, consensus, pictures of trees. The ones that can say for themselves that there are no
// trees come before the common check for an empty list.
bool WriteRequestedResults(const RunRecord& run, NODE** trees, int count,
                           const CladeSupport* support) {
  const ResultRequests& want = run.requests;
  if (!want.AnyFile()) return true;
  // The pictures show the resampling's support, or without one the decay
  // (a debt, not a share of pseudo-replicates, so the consensus file, whose
  // support trees are percentages, takes only the resampling's).
  const CladeSupport* shown =
      support != nullptr ? support : (run.decay.clades.empty() ? nullptr : &run.decay);
  bool ok = true;
  // The fit test first, so that the table can hold its p-values.
  std::vector<FitPValues> fit_test;
  if (want.fit_test > 0 && count >= 1) {
    fit_test = RunFitTest(run, trees, count, want.fit_test);
    // A test that was asked for and could not be run fails the run, as a
    // result file that cannot be written does.
    if (fit_test.empty()) ok = false;
  }
  // The call stands to the left of && here and below, so that it is made even when an earlier file
  // failed; with ok first, one failure would skip all the files after it.
  if (want.table) ok = WriteTable(run, trees, count, fit_test) && ok;
  // Called without looking at want.table, because the changes are a .tsv table too. The record
  // names the tables requested, whether or not their writing succeeds.
  ok = WriteTablesRecord(run) && ok;
  if (want.dated) ok = WriteDated(run, trees, count) && ok;
  const bool trees_needed = want.consensus || want.FirstPicture() || want.svg_all ||
                            want.svg_consensus || want.changes_first || want.changes_all;
  // The steps below read trees[1] or build a consensus, so an empty list ends here. ok is returned
  // as it stands: a failure before this point still counts, the lack of trees does not.
  if (trees_needed && count < 1) {
    std::cout << "\n\t***\tNo trees: no consensus"
              << (want.changes_first || want.changes_all ? ", no picture and no changes"
                                                         : " and no picture")
              << " were written\n";
    return ok;
  }
  if (want.changes_first || want.changes_all)
    ok = WriteChanges(run, trees, count, want.changes_all) && ok;
  if (want.consensus || want.svg_consensus) {
    // Made once and shared by the file and the picture, so both show the same consensus.
    const ConsensusTrees consensus = MakeConsensus(trees, count, run.data->GetNTaxa());
    if (want.consensus) ok = WriteConsensus(run, consensus, support) && ok;
    if (want.svg_consensus) ok = WriteConsensusPicture(run, consensus, shown) && ok;
  }
  if (want.FirstPicture() || want.svg_all) {
    const int last = want.svg_all ? count : 1;
    // Comes before the writing and is told the last number this run draws: if an earlier result
    // had 10 pictures and this one draws 4, numbers 5 to 10 are the ones left over.
    RemoveEarlierTreePictures(run.stem, last, want);
    for (int k = 1; k <= last; ++k) ok = WriteTreePicture(run, trees[k], k, count, shown) && ok;
  }
  std::cout << std::flush;
  return ok;
}

RunProvenance ProvenanceBeforeSearch(const RunRecord& run) {
  RunProvenance p;
  p.input = run.input_name != nullptr ? run.input_name : "";
  unsigned int seed = 0;
  // The seed stays empty when GetSeed finds none; ProvenanceAfterSearch can then fill in the one
  // from the clock.
  if (run.search != nullptr && run.search->GetSeed(seed)) p.seed = "SEED=" + std::to_string(seed);
  if (run.search != nullptr && run.data != nullptr)
    p.settings = SettingsInForce(*run.search, *run.data);
  // From here on each part brings its own leading "; ", so parts can be added or left out freely.
  // A run with 500 bootstrap replicates and the decay option ends its settings with "; bootstrap
  // 500; --decay".
  if (!run.trees_file.empty()) p.settings += "; trees from " + run.trees_file;
  if (run.search != nullptr && run.search->HasConstraint()) {
    // A constraint file named on the command line is given as the source; without one the
    // constraint is put down to the TREES block.
    p.settings += run.options != nullptr && !run.options->constraint_file.empty()
                      ? "; --constraint " + run.options->constraint_file
                      : "; a constraint from the TREES block";
  }
  if (run.requests.pseudo_replicates > 0) {
    p.settings +=
        (run.requests.resampling == Resampling::kJackknife ? "; jackknife " : "; bootstrap ") +
        std::to_string(run.requests.pseudo_replicates);
  }
  if (run.options != nullptr && run.options->decay) p.settings += "; --decay";
  if (run.options != nullptr && run.options->independent_replicates)
    p.settings += "; --independent-replicates";
  if (run.options != nullptr && run.options->time_limit_seconds > 0)
    p.settings +=
        "; --time-limit " + TableNumber(static_cast<float>(run.options->time_limit_seconds));
  return p;
}

void ProvenanceAfterSearch(RunProvenance& p, const RunRecord& run, bool seed_from_clock,
                           unsigned int clock_seed) {
  // Replaces the seed text set before the search; otherwise that text is kept. A clock seed of
  // 12345 is written with SEED=12345, the setting to give to repeat the search.
  if (seed_from_clock) {
    p.seed = "Seed drawn from the clock: " + std::to_string(clock_seed) +
             " (SEED=" + std::to_string(clock_seed) + "; repeats the search)";
  }
  // Reads the stop reason and the replicate counts, which are final only once the search has
  // ended.
  p.outcome = RunOutcome(run);
}

std::vector<std::string> TreeDebtComments(const RunRecord& run, NODE** trees, int count) {
  std::vector<std::string> comments(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
  ParsimonyClass parsimony;
  for (int i = 1; i <= count; ++i) {
    const TreeScores s = ScoreTreeCopy(trees[i], run.data.get(), parsimony);
    // As in the picture captions, the stratigraphic part is the total less the morphological debt,
    // weight included, so the figures in a comment add up.
    comments[static_cast<std::size_t>(i)] = TreeDebtComment(s.total, s.morph, s.total - s.morph);
  }
  return comments;
}
