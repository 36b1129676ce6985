#pragma once

#include <istream>
#include <memory>

#include "analysis/CharacterChanges.h"
#include "data/CharacterResampling.h"
#include "output/TimeScale.h"
#include "tree/OwnedTreeList.h"

// The result files and scorings a run is asked for, beyond the tree file.
// The MORVAKINE block commands (SCORE, TABLE, CONSENSUS, SVG, CHANGES,
// DATED) and
// the command-line options set the same record (the fit test only the
// command line); a request once made stays made.
struct ResultRequests {
  // SCORE: the trees of the TREES block are scored instead of searched for;
  // with ancestors, each also gets the ancestor search on its topology.
  enum class Score { kOff, kAsGiven, kWithAncestors };
  Score score = Score::kOff;
  // SCORE in a MORVAKINE block scores the trees of the TREES block read
  // before it: they are copied when the command is read (none before any
  // TREES block). The command-line option scores the last TREES block of
  // the file instead.
  bool score_trees_copied = false;
  std::shared_ptr<const OwnedTreeList> score_trees;
  int score_tree_count = 0;
  // TABLE: the results table of the trees.
  bool table = false;
  // CONSENSUS: strict and majority-rule consensus of the trees.
  bool consensus = false;
  // SVG: a picture of the first tree, of every tree, of the strict consensus.
  bool svg_first = false;
  bool svg_all = false;
  bool svg_consensus = false;
  // FIGURE=PDF,PNG: a PDF and/or a PNG beside every SVG picture; alone, it
  // asks for the picture of the first tree.
  bool figure_pdf = false;
  bool figure_png = false;
  // --svg-size: the width in pixels of the pictures (0: their own); alone,
  // it too asks for the picture of the first tree.
  int svg_width = 0;
  // The character changes on every branch of the first tree, of every tree.
  bool changes_first = false;
  bool changes_all = false;
  // Which changes the table lists: the unambiguous ones, or ACCTRAN's or
  // DELTRAN's resolution of the ambiguous ones.
  ChangeResolution changes_resolution = ChangeResolution::kUnambiguous;
  // DATED: the trees with branch lengths in intervals, ancestors as tips on
  // branches of length 0, for R and other tree readers.
  bool dated = false;
  // The permutation test of the stratigraphic fit over this many random
  // trees (0: none).
  int fit_test = 0;
  // BOOTSTRAP=N; or JACKKNIFE=N; (--bootstrap, --jackknife): clade support
  // from this many pseudo-replicate matrices (0: none); the later request
  // wins, the command line's over the file's.
  Resampling resampling = Resampling::kBootstrap;
  int pseudo_replicates = 0;
  // TIMESCALE=FILE: names and ages of the intervals for the pictures' axis,
  // read when the command is (null: none, or the file could not be read).
  std::shared_ptr<const TimeScale> timescale;
  // TREEFILE=FILE: the trees of that file (NEXUS, Newick or TNT) replace
  // those of the TREES block, to score or as start trees, as --trees does;
  // a relative name is taken in the data file's folder. Empty: none.
  std::string tree_file;

  bool AnyFile() const {
    return table || consensus || FirstPicture() || svg_all || svg_consensus || changes_first ||
           changes_all || dated || fit_test > 0 || pseudo_replicates > 0;
  }
  // The picture of the first tree: asked for by SVG, or by FIGURE when no
  // other picture is.
  bool FirstPicture() const {
    return svg_first || ((figure_pdf || figure_png || svg_width > 0) && !svg_all && !svg_consensus);
  }
  // Adds the requests of other (those of the command line to the file's).
  void Add(const ResultRequests& other) {
    if (other.score > score) score = other.score;
    if (!score_trees_copied && other.score_trees_copied) {
      score_trees_copied = true;
      score_trees = other.score_trees;
      score_tree_count = other.score_tree_count;
    }
    table = table || other.table;
    consensus = consensus || other.consensus;
    svg_first = svg_first || other.svg_first;
    svg_all = svg_all || other.svg_all;
    svg_consensus = svg_consensus || other.svg_consensus;
    figure_pdf = figure_pdf || other.figure_pdf;
    figure_png = figure_png || other.figure_png;
    if (other.svg_width > 0) svg_width = other.svg_width;
    changes_first = changes_first || other.changes_first;
    changes_all = changes_all || other.changes_all;
    if (other.changes_resolution != ChangeResolution::kUnambiguous)
      changes_resolution = other.changes_resolution;
    dated = dated || other.dated;
    if (other.fit_test > fit_test) fit_test = other.fit_test;
    if (other.timescale != nullptr) timescale = other.timescale;
    if (!other.tree_file.empty()) tree_file = other.tree_file;
    if (other.pseudo_replicates > 0) {
      resampling = other.resampling;
      pseudo_replicates = other.pseudo_replicates;
    }
  }
};

// Carries out the result command in the keyword window (the last four
// characters read) when it is one, with its echo, and returns true; false
// when the window holds no result command. Forms: SCORE; SCORE=ANCESTORS;
// TABLE; CONSENSUS; SVG; SVG=ALL; SVG=CONSENSUS; CHANGES; CHANGES=ALL;
// CHANGES=ACCTRAN; CHANGES=ALL,DELTRAN; (and so on);
// DATED; BOOTSTRAP=N; JACKKNIFE=N; TIMESCALE=FILE; TREEFILE=FILE;
// FIGURE=PDF; FIGURE=PNG; FIGURE=PDF,PNG; (a file
// name with blanks in single or double quotes; first four letters, in upper
// case, lower case or capitalised; the three-letter SVG is known by the
// character that follows it, CHANGES from CHANNEL by the G that follows
// CHAN, DATED by the D that follows DATE, BOOTSTRAP and JACKKNIFE by the
// rest of their names).
bool ReadResultCommand(const char* window, std::istream& in, ResultRequests& requests);

// The value of a result option or command ("ANCESTORS", "all", ...): the
// request it selects. False for a value the command does not take.
bool SetScoreRequest(const char* value, ResultRequests& requests);
bool SetSvgRequest(const char* value, ResultRequests& requests);
// Nothing (the first tree), or a comma-separated list of "ALL" (every
// tree) and one of "ACCTRAN" and "DELTRAN" (the resolution of ambiguous
// changes), in any case, each word abbreviated to any prefix ("A" is ALL).
// False, requests untouched, for any other value.
bool SetChangesRequest(const char* value, ResultRequests& requests);
// A count of at least 1 (the number of pseudo-replicates) for the
// resampling: false, requests untouched, for anything else.
bool SetSupportRequest(Resampling kind, const char* value, ResultRequests& requests);
// "PDF", "PNG" or both joined by a comma, in any case: the formats written
// beside the SVG pictures. False, requests untouched, for any other value.
bool SetFigureRequest(const char* value, ResultRequests& requests);
