#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "output/WriteNexus.h"
#include "scoring/ParsimonyClass.h"
#include "search/ISLAND.h"
#include "search/RootingEdges.h"
#include "tree/OwnedTree.h"
#include "tree/OwnedTreeList.h"
#include "util/OwnedCube.h"
#include "util/OwnedMatrix.h"
#include "util/OwnedVector.h"
#include "util/StopRequest.h"

class DATA;
class NODE;
class CoutTee;
class ProgressLine;
struct CheckpointState;
class SearchConstraint;

// One tree search: its settings, its outgroup and all the working storage
// of the search, made at the start of HeuristicSearch and released at its
// end.
class HeuristicSearchClass {
  // Unit tests of the swap and the ancestor search set up the working
  // storage by hand.
  friend struct SwapTestAccess;
  // Unit tests of the settings, outgroup and island records read them.
  friend struct DriverTestAccess;

 public:
  bool outgroup_set;
  // The reconnections branch swapping makes (SwapTbr.cpp): kRerooting, the
  // usual swap; kTbr every reconnection of the two subtrees straight from
  // their bisection; kSpr each clade in its own rooting only.
  enum class SwapMoves { kRerooting, kTbr, kSpr };

 private:
  bool anc_search_type;
  int anc_search_reps;
  bool max_savings_method;
  OwnedTreeList island_trees;
  OwnedTree swap_tree;
  OwnedTree clade_tree;
  OwnedTree prune_tree;
  OwnedTree rooting_tree;
  OwnedTreeList start_trees;
  OwnedVector<int> addition_sequence;
  OwnedCube<bool> cube_stack;
  OwnedMatrix<bool> work_cube;
  int* ntaxa;
  int root_taxon;
  int search_reps;
  int current_rep;
  int swap_index;
  int island_size;
  float best_debt;
  float island_debt;
  int max_trees;
  int channel;
  int n_start_trees;
  int n_islands;
  // Records 1..n_islands (entry 0 unused).
  std::vector<ISLAND> islands;
  ParsimonyClass parsimony;
  bool abort_swap;
  bool hit_optimal;
  bool topology_stored;
  OwnedVector<bool> outgroup;
  bool single_outgroup;
  // The clades every judged tree keeps (SearchConstraint.h); null without
  // a constraint, and then nothing of the search looks at it.
  std::unique_ptr<SearchConstraint> constraint;
  // The outgroup taxa the last search began with (by taxon; empty before).
  std::vector<char> last_outgroup;
  // With a constraint: the start tree rerooted, where its rooting on the
  // root taxon breaks a clade, on the first admissible rooting that keeps
  // every clade; false (after a message) when none does.
  bool RootStartTreeInConstraint(DATA* data);

  // With an outgroup, a rooting of the tree is admissible when one side of
  // its root holds outgroup taxa only; without one every rooting is.
  // Derives the internal outgroup marks of the tree on the way.
  bool IsAdmissibleRooting(NODE* tree);
  // Working storage of one search (made at its start, released at its end;
  // the holders free themselves when the search is left by an exception).
  void AllocateWorkingStorage(DATA* data);
  void ReleaseWorkingStorage();
  // Steps of one replicate of HeuristicSearch. MakeStartTree is false when
  // a stop request came during the stepwise addition.
  bool MakeStartTree(DATA* data);
  void CheckStartTree(DATA* data, int& ntrees);
  void CloseIsland(DATA* data, NODE** optimal, int& ntrees);
  // The rest of a replicate once its island has its first tree (or, in a
  // resumed run, once its island is back): the swap, the ratchet, the
  // island closed.
  // in_ratchet: a resumed run goes on between two ratchet iterations.
  void FinishReplicate(DATA* data, NODE** optimal, int& ntrees, bool in_ratchet = false);
  // A new island record (grown on demand), returned for filling in.
  ISLAND& AddIslandRecord();
  // Seed of the C library generator; the clock seeds it when none was set.
  bool seed_set;
  unsigned int seed;
  // Candidate trees judged by the swap and the ancestor search (one per
  // rearrangement, one per completed ancestor assignment); a work counter
  // only, it changes no result.
  long long trees_judged = 0;
  // One more candidate tree judged; now and then the progress line hears
  // of it.
  void CountJudged() {
    if ((++trees_judged & 4095) == 0 && progress != nullptr) ReportProgress();
  }

  // Checkpoints (SearchCheckpoint.cpp, the file in Checkpoint.h): written
  // to checkpoint_file after each whole replicate, a run resumed from
  // resume_file; input_print fingerprints the input files. The progress
  // line of a long run (null: none).
  std::string checkpoint_file;
  std::string resume_file;
  std::string input_print;
  bool show_progress = false;
  ProgressLine* progress = nullptr;
  void ReportProgress();
  std::string checkpoint_settings;
  // Reads and checks resume_file into state; ends the run (status 1) with
  // a message when it cannot be used.
  void LoadCheckpoint(CheckpointState& state);
  // Puts the search where state left it: stored trees and their tables,
  // islands, best debt, counters, the draws; prints the transcript again.
  void RestoreCheckpoint(const CheckpointState& state, DATA* data, NODE** optimal, int& ntrees,
                         std::ostream& unkept);
  // Writes the checkpoint of the replicates complete (current_rep), or,
  // within, of replicate current_rep between two of its island trees.
  void SaveCheckpoint(int ntrees, bool within);
  // Within a replicate the checkpoint is written again, between two island
  // trees, once checkpoint_interval seconds have passed since the last
  // one. The result list and the kept transcript of the search under way
  // (null outside HeuristicSearch).
  double checkpoint_interval = 600.0;
  double last_checkpoint = 0.0;
  NODE** checkpoint_optimal = nullptr;
  const CoutTee* checkpoint_tee = nullptr;
  // between_iterations: called by the ratchet between two iterations.
  void CheckpointWithinReplicate(int ntrees, bool between_iterations = false);
  // Whether the intermediate tree file was written in this search.
  bool temp_written = false;

  // Whether QuickMorphDebt can never come out negative on this search's
  // data (see DebtBounds.cpp); set by HeuristicSearch, false otherwise.
  bool quick_morph_nonnegative = false;
  // True when no debt ceiling of the tree can be large enough for the tree
  // of total debt d to reach island_debt, judged from a bound of the
  // ceiling that needs no final sets; false when it may.
  bool CeilingCannotReachIsland(NODE* tree, DATA* data, float d);
  // The two halves of it: whether the bound is used at all (a ceiling
  // pass is made and its morph estimates cannot be negative), and whether
  // the bound (the sum of the positive strat savings) rules out the tree.
  bool CeilingBoundApplies() const;
  bool SavingsBoundRulesOut(double bound, float d) const;
  // The bound: the sum of the positive strat savings of the dated tips.
  double SavingsBoundOf(NODE* tree, DATA* data);
  // The addition sequences MaxStratSavings would draw.
  void DrawCeilingSequences();
  bool TopologyAlreadyKnown(NODE* tree, int& ntrees);
  // What MaxStratSavings leaves besides its value: its addition sequences
  // drawn (and so the generator advanced) and the tree's marks cleared.
  void SkipMaxStratSavings(NODE* tree);
  // With quick_morph_nonnegative: tips that save nothing are passed over by
  // the greedy passes of the heuristic ceiling (see DebtBounds.cpp).
  bool skip_saveless_tips = false;
  bool GainCannotBePositive(NODE* t, DATA* data);
  // The debt of a complete ancestor assignment is counted from the final
  // sets the descent keeps (see FinishAncSearch).
  bool leaf_debt_from_kept = false;
  // changed: what changed since the scorer's last refresh or debt of the
  // tree, as HeuristicAncSearch's since_refresh tells it.
  float AssignmentDebt(NODE* tree, NODE* root, DATA* data, int changed);
  // The walk tells the scorer which mark it changed (changed above), and
  // the scorer then neither compares the tree's links with its record nor
  // looks at the other marks (MORVAKINE_PLAIN=marks turns it off).
  bool walk_tells_marks = false;
  // Trees the ancestor walks put in their ladderized form (to join the
  // island): a walk that sees this count unchanged knows its links are too.
  long long walk_trees_reshaped = 0;
  // Sets quick_morph_nonnegative for the data.
  void CheckQuickMorphSign(DATA* data);
  // Set by HeuristicSearch when every assignment of every tree scores alike
  // on the data (see TiedAssignments.h); false otherwise.
  bool tied_debts = false;
  // True when the ancestor search from position depth of order could only
  // count tied assignments: their count is added and the search is left out.
  bool SkipTiedAssignments(NODE* tree, NODE* root, int depth, DATA* data, const int* order,
                           bool refreshes);

  // The exact bound of the ancestor walks (DebtBounds.cpp): a walk node
  // none of whose completions could join or change the island is not
  // walked (MORVAKINE_PLAIN=bound turns it off).
  //   walk_bound      the data allow it (PrepareWalkBound)
  //   walk_bound_now  it holds for the walk under way (StartWalkBound)
  //   tip_morph_drop  per tip, the most fixing it can lower the morph debt
  //   tip_strat_save  per tip, the strat debt fixing it saves (this rooting)
  //   undecided_gain  by position, the most the tips from there on can
  //                   lower the debt of the marks as they stand
  //   shadow_left     with MORVAKINE_VERIFY, the leaves of a cut subtree
  //                   still to check (-1: no check under way)
  bool walk_bound = false;
  bool walk_bound_now = false;
  std::vector<double> tip_morph_drop;
  std::vector<float> tip_strat_save;
  std::vector<double> undecided_gain;
  std::vector<int> walk_position;
  long long walk_cuts = 0;
  // Nodes of the ancestor walks visited (cut or not); a work counter only.
  long long walk_nodes = 0;
  int shadow_left = -1;
  double shadow_floor = 0.0;
  void PrepareWalkBound(DATA* data);
  // For a walk of tree over the tips in order (order[1..n]; null: taxon
  // order) from position 1, every tip unfixed.
  void StartWalkBound(NODE* tree, NODE* root, DATA* data, const int* order);
  // True when the walk node at position depth, whose marks as they stand
  // score marks_debt (kUnknownDebt: made here, and then since_refresh
  // becomes kAnythingChanged), is to be cut.
  bool WalkBoundCuts(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees, double& marks_debt,
                     int& since_refresh, bool heuristic);
  // MORVAKINE_VERIFY: walks a cut subtree far enough to check that its
  // leaves score at least floor and that the island would drop them.
  void CheckCutSubtree(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees, bool heuristic,
                       double floor);
  void CheckCutLeaf(NODE* tree, NODE* root, DATA* data);
  // AssignmentDebt with the dates of the nodes put back as they were.
  std::vector<int> saved_dates;
  // MORVAKINE_VERIFY: the dates a fast path left, for comparing.
  std::vector<int> verify_dates;
  float DebtKeepingDates(NODE* tree, NODE* root, DATA* data, int changed);

  // The file that holds the optimal trees after each island at the best
  // debt.
  std::string temp_tree_file = kTempTreeFile;
  std::vector<ISLAND> last_islands;
  float last_best_debt = 0.0f;
  // The seed the clock gave the last search (seed_from_clock), printed and
  // kept so that the run can be repeated.
  bool seed_from_clock = false;
  unsigned int clock_seed = 0;
  // Set when a stop request cut the replicate under way short.
  bool rep_cut_short = false;
  // True once a stop was requested (interrupt, time limit): the swap then
  // unwinds as after a better tree, the current replicate counts as cut
  // short, and the search closes its island as a finished replicate would.
  bool CutShort() {
    if (!StopRequested()) return false;
    rep_cut_short = true;
    abort_swap = true;
    return true;
  }

  // Named actions on the island and the stored optimal trees.
  // Index of the first marked stored optimal cube (1..ntrees) equal to
  // cube, or 0: is this a stored optimal tree?
  int StoredOptimalIndex(bool** cube, int ntrees);
  // When it is one, the replicate has met a stored optimal tree: the hit
  // is credited, hit_optimal set and true returned (with
  // stored_known_only only true is returned).
  bool HitStoredOptimal(bool** cube, int ntrees);
  // True when a marked island cube (ntrees+1..ntrees+island_size) equals
  // cube.
  bool MarkedInIsland(bool** cube, int ntrees);
  // A lower debt d found by the swap or the ancestor search (what names the
  // tree in the message): the island starts again, empty, at d, and the
  // swap of the current tree stops.
  void RestartIsland(float d, const char* what);
  // Whether the island may take one more tree (CHANNEL).
  bool IslandHasRoom() const;
  // Adds tree to the island with its cube (marked or not as the one
  // representing its topology); needs IslandHasRoom().
  void JoinIsland(NODE* tree, bool marked, int ntrees);
  // The admissible rootings of tree in slot order: from slot (0 at the
  // start) to the next slot whose rooting is admissible; the rooting is
  // made in rooting_tree and returned, null after the last one.
  NODE* NextAdmissibleRooting(NODE* tree, int& slot);
  // The ancestor search of one rooted tree: exhaustive, or the heuristic
  // repeated anc_search_reps times over fresh random tip orders.
  void SearchAncestors(NODE* tree, NODE* root, DATA* data, int& ntrees);
  // Estimated net gains (strat savings less morph cost) of fixing tip t
  // (g) and its sister tip (g2): -1 when the sister is fixed, or when t
  // would cost more than it saves; g2 also -1 when the sister is a clade.
  void TipGains(NODE* t, DATA* data, float& g, float& g2);

  // The rooting screen (RootingScreen.cpp): judges the rootings of a
  // rearrangement that the ceiling bound rules out without their full total
  // debt and cube comparisons, where that cannot change a decision.
  struct RearrangementScreen {
    uint64_t hash = 0;         // split-set hash of the rearranged tree
    bool cubes_clear = false;  // no marked cube has that hash
    bool morph_known = false;
    int64_t morph = 0;          // morph part of the total debt, every rooting
    bool edges_made = false;    // rooting_edges holds this tree's rootings
    float rooting_debt = 0.0f;  // debt of the rooting the screen let through
  };
  bool rooting_screen = false;
  bool verify_fast_paths = false;
  uint64_t all_taxa_key = 0;
  // Split-set hash of the tree tabled in each cube slot (with the screen).
  std::vector<uint64_t> cube_hash;
  // Rootings the screen ruled out (a work counter).
  long long rootings_screened_out = 0;
  // With every taxon dated, all rootings of a rearrangement are judged at
  // once from rooting_edges, without making them (RootingEdges.h).
  bool screen_all_rootings = false;
  std::vector<char> outgroup_tips;
  RootingEdges rooting_edges;
  // True when the rooting above slot is not admissible or is ruled out by
  // the ceiling bound, judged from rooting_edges; a ruled-out rooting has
  // then drawn its addition sequences.
  bool EdgesRuleOut(int slot, DATA* data, int ntrees, RearrangementScreen& screen);
  // The rooting above slot of tree (slot at the root: the tree as it is)
  // made in rooting_tree, or null when it is not admissible.
  NODE* RootingAt(NODE* tree, int slot);
  // Advances slot to the next one whose rooting differs from the others
  // (the root's two descendants give the root's own); false after the last.
  bool NextRootingSlot(NODE* tree, int& slot);
  // Turns the fast paths on that the data allow and that are not switched
  // off (after CheckQuickMorphSign).
  void PrepareFastPaths(DATA* data);
  uint64_t UnrootedHash(NODE* tree);
  // Tables tree in cube slot (and its hash with the screen).
  void TableCube(NODE* tree, int slot);
  bool MarkedCubeHasHash(uint64_t hash, int ntrees) const;
  void StartRootingScreen(RearrangementScreen& screen, int ntrees, DATA* data);
  void AfterAncestorSearch(RearrangementScreen& screen, int ntrees);
  // True when the rooting (tree, root) is ruled out by the ceiling bound;
  // it has then drawn its addition sequences like a ruled-out rooting of
  // the full procedure.
  bool ScreenRulesOut(NODE* tree, NODE* root, DATA* data, int ntrees, RearrangementScreen& screen);
  // For a rooting the screen let through: its total debt d is known and
  // the bound was tested, so it needs no second comparison nor TotalDebt;
  // makes the state they leave and returns true (false with the screen or
  // this step off).
  bool known_rooting_debt = false;
  bool KnownRootingDebt(NODE* tree, NODE* root, DATA* data, int ntrees,
                        const RearrangementScreen& screen, float& d);

  // Branch swapping's reconnections (SetSwapMoves).
  SwapMoves swap_moves = SwapMoves::kRerooting;
  // kTbr: the pruned clade p, in a rooting other than its own, reconnected
  // to the branch of the rest it was cut from (s: the rest's top node).
  void ReconnectAtCut(NODE* tree, NODE* p, NODE* s, DATA* data, int& ntrees);

  // The replicates wanted at the best debt before the search stops (0:
  // none, the replicate count alone ends it), and the count so far
  // (SearchHits.cpp).
  int hits_wanted = 0;
  int hits = 0;
  float hits_debt = 0.0f;
  int hits_counted_rep = 0;
  void StartHitCount();
  bool EnoughHits();
  void PrintHits() const;

  // The ratchet after each replicate's swapping (Ratchet.cpp): iterations
  // per replicate (0: none).
  int ratchet_iterations = 0;
  // While set, no tree is compared with the stored optimal trees.
  bool stored_hidden = false;
  // While the ratchet iterates (a checkpoint is written only between two
  // of its iterations then).
  bool in_ratchet = false;
  // While the replicate is fused (no checkpoint is written then: the
  // donors and the place of the fusing live in FuseReplicate's frame, and
  // a replicate resumed from its last checkpoint before it fuses again).
  bool in_fusing = false;
  // What the ratchet's iterations carry from one to the next, kept here so
  // that a checkpoint between two iterations holds it: the iteration to do
  // next (0 outside the ratchet), the kept tree of the lowest real debt and
  // its debt, the tree the next iteration starts from, and the island the
  // swap had made (its trees, their marks 1..size, its debt), put back when
  // no lower debt is found.
  int ratchet_next = 0;
  OwnedTree ratchet_kept;
  OwnedTree ratchet_current;
  float ratchet_kept_debt = 0.0f;
  OwnedTreeList ratchet_before;
  std::vector<char> ratchet_before_marked;
  int ratchet_before_size = 0;
  float ratchet_before_debt = 0.0f;
  // Turns off the fast paths a weighting of the ratchet could break.
  void PrepareRatchet(DATA* data);
  // Whether the rooting screen's conditions hold for the weights as they
  // stand (RootingScreen.cpp).
  bool RootingScreenHolds(DATA* data);
  // Doubles the weights of a random half of the included morphological
  // characters; returns how many.
  int PerturbWeights(DATA* data, int iteration);
  // The island made afresh from tree (marks kept) and swapped; with
  // compare_stored a stored optimal tree ends the replicate first.
  void SwapFrom(NODE* tree, DATA* data, int& ntrees, bool compare_stored);
  // resumed: the ratchet_* state was put back by a resumed run, which goes
  // on from iteration ratchet_next.
  void RatchetReplicate(DATA* data, int& ntrees, bool resumed = false);

  // Judges the tree in swap_tree (any rooting, no fixed marks) as the swap
  // judges each rearrangement: rerooted on the root taxon in canonical
  // form, compared with the stored optimal trees and the island, with
  // strata through the ancestor search of every admissible rooting
  // (BranchSwapping.cpp).
  void JudgeSwapTree(DATA* data, int& ntrees);

  // Tree fusing after each replicate's swapping and ratchet
  // (TreeFusing.cpp): the replicate's best tree takes subtrees from the
  // stored optimal trees while that lowers its debt, and is swapped again.
  bool fuse_trees = false;
  // While set, a stored optimal tree met is only known (not judged
  // further) and is no hit: the replicate goes on (TreeFusing.cpp).
  bool stored_known_only = false;
  void FuseReplicate(DATA* data, NODE** optimal, int& ntrees);
  // Exchanges into island tree 1 from the donors (1..count) until none
  // lowers the island debt (or the replicate meets a stored optimal tree).
  void FuseWithDonors(NODE** donors, int count, DATA* data, int& ntrees);
  // Judges recipient with each clade of the donor that it could take, in
  // turn; true when one lowered the island debt or ended the replicate.
  bool TakeCladesFrom(NODE* recipient, NODE* donor, DATA* data, int& ntrees);

  // Accepts a total debt below best_debt: discards the stored optimal trees
  // and moves the island's cubes down with ntrees, so that cube ntrees+k
  // still tables island tree k.
  void AcceptBestDebt(float d, int& ntrees);

 public:
  explicit HeuristicSearchClass(int* ntaxa);
  ~HeuristicSearchClass();
  HeuristicSearchClass(const HeuristicSearchClass&) = delete;
  HeuristicSearchClass& operator=(const HeuristicSearchClass&) = delete;

  void AllocateOutgroup();
  void SetMaxTrees(int n);
  void SetChannel(int n);
  void SetSearchReps(int n);
  void SetAncSearchReps(int n);
  void SetAncSearchType(bool heuristic);
  bool GetAncSearchType() const { return anc_search_type; }
  void SetMaxSavingsMethod(bool heuristic);
  void SetSeed(unsigned int s);
  // Puts back a seed setting read with GetSeed (set false: the clock seeds
  // the next search), for a caller that ran searches of its own seeds.
  void RestoreSeed(unsigned int s, bool set) {
    seed = s;
    seed_set = set;
  }
  void SetSwapMoves(SwapMoves m) { swap_moves = m; }
  SwapMoves GetSwapMoves() const { return swap_moves; }
  // HITS: stop once this many replicates have found the best debt (0: run
  // every replicate).
  void SetHitsWanted(int k);
  int GetHitsWanted() const { return hits_wanted; }
  // RATCHET: ratchet iterations after each replicate's swapping (0: none).
  void SetRatchetIterations(int n);
  int GetRatchetIterations() const { return ratchet_iterations; }
  // FUSE: tree fusing after each replicate from the second on.
  void SetFuse(bool on) { fuse_trees = on; }
  bool GetFuse() const { return fuse_trees; }
  // Name of the intermediate tree file (default "trees_temp.nex").
  void SetTempTreeFile(const std::string& name);
  // Read back by a run that merges the results of separate one-replicate
  // searches: the seed (false when the clock is to seed the search), the
  // replicate count, the intermediate tree file (empty: none is written).
  bool GetSeed(unsigned int& s) const {
    s = seed;
    return seed_set;
  }
  int GetSearchReps() const { return search_reps; }
  // The ancestor search's settings as set: ANCREPS, ANCTYPE (true for
  // heuristic) and DEBT (true for the heuristic ceiling).
  int GetAncSearchReps() const { return anc_search_reps; }
  bool AncSearchHeuristic() const { return anc_search_type; }
  bool MaxSavingsHeuristic() const { return max_savings_method; }
  const std::string& GetTempTreeFile() const { return temp_tree_file; }
  // The start trees (1..count), null past the list.
  int GetStartTreeCount() const { return n_start_trees; }
  NODE* GetStartTree(int i) const {
    return i >= 1 && i <= n_start_trees ? start_trees[i] : nullptr;
  }
  // The island records (1..n in entries 0..n-1) and the best debt of the
  // last search, kept when its island table was printed.
  const std::vector<ISLAND>& LastIslands() const { return last_islands; }
  float LastBestDebt() const { return last_best_debt; }
  // True, with the seed, when the clock seeded the last search (no SEED).
  bool SeedFromClock(unsigned int& s) const {
    s = clock_seed;
    return seed_from_clock;
  }
  int* GetMaxTrees();
  int* GetChannel();
  void SetStartTrees(NODE** trees, int* n);
  // The clades (taxon numbers) that every tree the search judges keeps, and
  // those none may hold; none at all clears the constraint. See
  // SearchConstraint.h.
  void SetConstraint(const std::vector<std::vector<int>>& clades,
                     const std::vector<std::vector<int>>& forbidden = {});
  bool HasConstraint() const { return constraint != nullptr; }
  // The clades of the constraint in force (none without one).
  std::vector<std::vector<int>> ConstraintClades() const;
  std::vector<std::vector<int>> ForbiddenClades() const;
  void SetOutgroup(int taxon, bool member);
  bool GetOutgroup(int node) const;
  void MakeOutgroupFromTree(NODE* node);
  void initializeOutgroup(DATA* data);
  // A search releases its outgroup at its end; a further search with the
  // same object (a decay search, a resolution of a tree to score) first
  // puts back the outgroup the last search began with (nothing before the
  // first search).
  void RestoreLastOutgroup();

  // The two shared actions on the island records: a hit on stored optimal
  // tree i, and discarding every stored optimal tree (ntrees becomes 0).
  void CreditHit(int i);
  void DiscardOptimalTrees(int& ntrees);

  // A command-line run's checkpoint (empty: none written) and the
  // checkpoint it resumes (empty: it starts afresh); input_fingerprint
  // stands for the input files.
  void SetCheckpoint(const std::string& save, const std::string& resume,
                     const std::string& input_fingerprint);
  // The settings in effect, one "name value" a line, for the fingerprint of
  // a checkpoint (made as the search begins, before the outgroup is worked
  // out); independent: for a run of independent replicates.
  std::string CheckpointSettings(DATA* data, bool independent = false);
  // What SetCheckpoint set.
  const std::string& CheckpointFile() const { return checkpoint_file; }
  const std::string& ResumeFile() const { return resume_file; }
  const std::string& InputPrint() const { return input_print; }
  // Seconds between the checkpoints within a replicate.
  void SetCheckpointInterval(double seconds) { checkpoint_interval = seconds; }
  // Whether the search shows its progress on standard error.
  void SetProgress(bool on) { show_progress = on; }

  // Search driver.
  void HeuristicSearch(DATA* data, NODE** optimal, int& ntrees);
  void PrintIslandData();

  // Branch swapping.
  void SingleHeuristicSearch(DATA* data, int& ntrees);
  void GetPrunedNode(NODE* node, DATA* data, int& ntrees);
  void ReRootPrunedNode(NODE* node, NODE* top, DATA* data, int& ntrees);
  void GetTargetNode(NODE* tree, NODE* pruned, NODE* node, DATA* data, int& ntrees);
  void RegraftSubtree(NODE* tree, int* p, int* t, DATA* data, int& ntrees);

  // Ancestor search.
  void beginAncSearch(DATA* data, int& ntrees);
  // The debt of the marks as they stand is not known to the caller.
  static constexpr double kUnknownDebt = -1.0e300;
  void FullAncSearch(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees,
                     double marks_debt = kUnknownDebt);
  // What the caller of HeuristicAncSearch changed since the refresh one
  // level up: anything, nothing, or else the mark of the tip of that number.
  static constexpr int kAnythingChanged = -1;
  static constexpr int kNothingChanged = 0;
  void HeuristicAncSearch(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees,
                          int since_refresh = kAnythingChanged, double marks_debt = kUnknownDebt);
  // changed: as for AssignmentDebt.
  void FinishAncSearch(NODE* tree, NODE* root, DATA* data, int& ntrees,
                       int changed = kAnythingChanged);

  // Debt bounds for the ancestor search.
  void QuickMorphDebt(NODE* tip, DATA* data, float* out);
  // QuickMorphDebt read from the working rows, character by character.
  void QuickMorphDebtOfRows(NODE* tip, DATA* data, float* out);
  // QuickMorphDebt as a count of the characters that cost a change times
  // their one weight, from the scorer's packed record (PrepareTipGainCount
  // tells whether the data allow it).
  bool tip_gain_counted = false;
  float tip_gain_weight = 0.0f;
  void PrepareTipGainCount(DATA* data);
  void QuickStratSavings(NODE* tip, DATA* data, float* out);
  float MaxStratSavings(NODE* tree, DATA* data, int* reps, bool method);
  void DoMinTotalDebt(NODE* tree, NODE* root, int depth, DATA* data, float& total, int* sequence);
  // One position of that pass: tip t fixed when its gain is positive and
  // beats its sister's, the gain added to total.
  void GreedyStep(NODE* tree, NODE* t, DATA* data, float& total);
  // The ceiling s of a rooting of total debt d for the test d <= island_debt
  // + s: MaxStratSavings, or, where the passes may stop once that test is
  // decided, a value that decides it alike (CeilingDecision.cpp).
  bool decide_ceiling_early = false;
  float CeilingForTest(NODE* tree, DATA* data, float d);
  void DecidingPass(NODE* tree, DATA* data, float d, float& total);
  std::vector<float> savings_after;
  void DoMinStratDebt(NODE* tree, NODE* root, int depth, DATA* data, float& total);

  // The ancestor search alone, on one given rooted tree whose topology and
  // rooting stay as they are, with this object's ancestor search settings
  // (type, repetitions, island limit). Sets the fixed marks of tree to the
  // best assignment found and returns its total debt; assignments is the
  // number of equally good assignments kept. Without a stratigraphic
  // character the tree is left unfixed and its debt returned.
  float BestAncestorsOnTree(NODE* tree, DATA* data, int& assignments);

  // Number of candidate trees judged so far (rearrangements plus completed
  // ancestor assignments).
  long long GetTreesJudged() const;
  // Rootings the rooting screen ruled out so far.
  long long GetRootingsScreenedOut() const { return rootings_screened_out; }
  // Subtrees the exact bound cut from the ancestor walks so far.
  long long GetWalkCuts() const { return walk_cuts; }
  // Nodes of the ancestor walks visited so far, cut ones included.
  long long GetWalkNodes() const { return walk_nodes; }
};
