#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"
#include "nexus/NexusTokens.h"
#include "nexus/OutgroupNames.h"
#include "nexus/ResultRequests.h"
#include "nexus/SettingEcho.h"
#include "nexus/UserTrees.h"
#include "output/NexusLabel.h"
#include "output/ResultsTable.h"
#include "search/HeuristicSearchClass.h"

// The program's own block holds the search settings. Every command is
// known by its first four letters (MAXTREES and MAXT are the same), in the
// three spellings of the table below; anything else slides through the
// keyword window unread.

namespace {

const int kEof = std::char_traits<char>::eof();

// Longest stretch passed over while looking for a command's '='.
const int kValueSearchLimit = kSkipLimit;

// Room for an outgroup name: 99 characters and the terminator.
const int kNameSize = 100;

// Passes over the characters up to and including the command's '='. The
// search stops at the ';' that ends the command (left unread), so a command
// written without a value never takes the value of the next one.
bool SkipToValue(std::istream& in, const char* command) {
  for (int i = 0; i < kValueSearchLimit; ++i) {
    const int c = in.peek();
    if (c == kEof) return false;
    if (c == ';') break;
    in.get();
    if (c == '=') return true;
  }
  std::cout << "\t\t***\t" << command << " has no value after '='; the command is ignored"
            << std::endl;
  return false;
}

// A decimal integer after the '=', white space skipped. Text that is not a
// number is reported and the command ignored.
bool ReadNumberValue(std::istream& in, const char* command, int& n) {
  if (!SkipToValue(in, command)) return false;
  if (in >> n) return true;
  if (in.eof()) return false;
  in.clear();
  std::cout << "\t\t***\tThe value of " << command
            << " is not a whole number that can be read; the command is ignored" << std::endl;
  return false;
}

// The character right after the '=' (nothing passed over); 0 when none.
char ReadLetterValue(std::istream& in, const char* command) {
  if (!SkipToValue(in, command)) return 0;
  const int c = in.get();
  return c == kEof ? 0 : static_cast<char>(c);
}

// Reads one outgroup name up to a blank, tab or ';' (c is then what ended
// it). A name that begins with a quote runs to its closing quote, blanks
// included, and keeps its quotes (a doubled quote stands inside it).
// Longer names are cut to kNameSize-1 characters.
std::string ReadOutgroupName(std::istream& in, int& c) {
  std::string name;
  auto keep = [&name](int ch) {
    if (name.size() < static_cast<std::size_t>(kNameSize - 1)) name += static_cast<char>(ch);
  };
  if (in.peek() == '\'') {
    keep(in.get());
    while ((c = in.get()) != kEof) {
      keep(c);
      if (c == '\'') {
        if (in.peek() != '\'') break;
        keep(in.get());
      }
    }
    if (c == kEof) return name;
  }
  while ((c = in.get()) != kEof && c != ' ' && c != '\t' && c != ';') keep(c);
  return name;
}

// OUTGROUP: names separated by exactly one blank or tab, up to the ';'.
// The rest of the command word (up to the first blank or tab) is passed
// over first; line ends belong to names. Each name is matched by
// the block's lookup (a label, or a taxon number).
void ReadOutgroup(std::istream& in, OutgroupLookup& lookup, DATA* data,
                  HeuristicSearchClass* search) {
  EchoOutgroupStart();
  int c;
  do {
    c = in.get();
  } while (c != kEof && c != ' ' && c != '\t' && c != ';');
  if (c != ' ' && c != '\t') return;
  while (in.peek() == ' ' || in.peek() == '\t') in.get();

  do {
    const std::string name = ReadOutgroupName(in, c);
    if (c == kEof) return;
    AddOutgroupNameEchoed(name.c_str(), lookup, data, search);
  } while (c != ';');
}

// STAR: the trees of the user tree list become the start trees. Trees read
// for another number of taxa (a matrix block with a different count came
// after the TREES block) cannot be copied into the search's tree arrays;
// they are refused and the search keeps its addition sequences.
void SetStartTrees(DATA* data, HeuristicSearchClass* search) {
  const int ntaxa = *data->GetNTaxa();
  if (n_starttrees > 0 && UserTreeTaxa(usertrees[1]) != ntaxa) {
    std::cout << "\t\t***\tThe trees of the TREES block are trees of " << UserTreeTaxa(usertrees[1])
              << " taxa, the matrix has " << ntaxa << ": they are not used as start trees"
              << std::endl;
    return;
  }
  search->SetStartTrees(usertrees, &n_starttrees);
  std::cout << "\t\tSetting trees in TREES block as start trees for analysis" << std::endl;
}

// CONSTRAINT=name: the clades of the tree of that name in the TREES block
// read before (binary or with polytomies) constrain the search.
void ReadConstraint(std::istream& in, DATA* data, HeuristicSearchClass* search) {
  bool has_value = false;
  std::string name = ReadCommandValue(in, has_value, false, true, 4096);
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
    name = name.substr(1, name.size() - 2);
  std::vector<std::vector<int>> clades;
  if (name.empty() || !UserTreeClades(name, *data->GetNTaxa(), clades)) {
    std::cout << "\t\t***\tCONSTRAINT: no tree named '" << name
              << "' was read from a TREES block before it; the search is not constrained"
              << std::endl;
    return;
  }
  search->SetConstraint(clades);
  std::cout << "\t\tConstraint set to the " << clades.size()
            << (clades.size() == 1 ? " clade" : " clades") << " of tree " << name << std::endl;
}

// Carries out the command in the window, if it is one.
void RunCommand(const char* window, std::istream& in, DATA* data, HeuristicSearchClass* search,
                OutgroupLookup& lookup) {
  int n = 0;
  if (WindowIs(window, {"MAXT", "maxt", "MaxT"})) {
    if (ReadNumberValue(in, "MAXTREES", n)) SetMaxTreesEchoed(search, n);
  } else if (WindowIs(window, {"SEAR", "sear", "Sear"})) {
    if (ReadNumberValue(in, "SEARCHREPS", n)) SetSearchRepsEchoed(search, n);
  } else if (WindowIs(window, {"ANCR", "ancr", "AncR"})) {
    if (ReadNumberValue(in, "ANCREPS", n)) {
      search->SetAncSearchReps(n);
      std::cout << "\t\tAncestral Search Reps set to " << n << std::endl;
    }
  } else if (WindowIs(window, {"ANCT", "anct", "AncT"})) {
    const char v = ReadLetterValue(in, "ANCTYPE");
    if (v == 'e' || v == 'E') {
      SetAncTypeEchoed(search, false);
    } else if (v == 'h' || v == 'H') {
      SetAncTypeEchoed(search, true);
    }
  } else if (WindowIs(window, {"DEBT", "debt", "Debt"})) {
    const char v = ReadLetterValue(in, "DEBT");
    if (v == 's' || v == 'S') {
      search->SetMaxSavingsMethod(false);
      std::cout << "\t\tDebt Ceiling set to stratigraphic debt only" << std::endl;
    } else if (v == 'h' || v == 'H') {
      search->SetMaxSavingsMethod(true);
      std::cout << "\t\tDebt Ceiling set to be estimated heuristically" << std::endl;
    }
  } else if (WindowIs(window, {"STAR", "star", "Star"})) {
    int c;
    while ((c = in.get()) != kEof && c != ';') {
    }
    SetStartTrees(data, search);
  } else if (WindowIs(window, {"CHAN", "chan", "Chan"})) {
    if (ReadNumberValue(in, "CHANNEL", n)) {
      search->SetChannel(n);
      std::cout << "\t\tChanneled Search Selected - channel set to " << n << " trees" << std::endl;
    }
  } else if (WindowIs(window, {"OUTG", "outg", "Outg"})) {
    ReadOutgroup(in, lookup, data, search);
  } else if (WindowIs(window, {"SWAP", "swap", "Swap"})) {
    const char v = ReadLetterValue(in, "SWAP");
    if (v != 0) SetSwapMovesEchoed(search, v);
  } else if (WindowIs(window, {"HITS", "hits", "Hits"})) {
    if (ReadNumberValue(in, "HITS", n)) SetHitsEchoed(search, n);
  } else if (WindowIs(window, {"RATC", "ratc", "Ratc"})) {
    if (ReadNumberValue(in, "RATCHET", n)) SetRatchetEchoed(search, n);
  } else if (WindowIs(window, {"FUSE", "fuse", "Fuse"})) {
    int c;
    while ((c = in.get()) != kEof && c != ';') {
    }
    SetFuseEchoed(search);
  } else if (WindowIs(window, {"SEED", "seed", "Seed"})) {
    if (ReadNumberValue(in, "SEED", n)) SetSeedEchoed(search, n);
  } else if (WindowIs(window, {"CONS", "cons", "Cons"})) {
    ReadConstraint(in, data, search);
  }
}

}  // namespace

void SetMaxTreesEchoed(HeuristicSearchClass* search, int n) {
  search->SetMaxTrees(n);
  // The value in force: one out of range was taken as its nearest limit.
  std::cout << "\t\tMaximum Number of Trees set to " << *search->GetMaxTrees() << std::endl;
}

void SetSearchRepsEchoed(HeuristicSearchClass* search, int n) {
  search->SetSearchReps(n);
  std::cout << "\t\tBranch Swapping Reps set to " << search->GetSearchReps() << std::endl;
}

void SetAncTypeEchoed(HeuristicSearchClass* search, bool heuristic) {
  search->SetAncSearchType(heuristic);
  std::cout << "\t\tAncestral Search Type set to " << (heuristic ? "heuristic" : "exhaustive")
            << std::endl;
}

void SetSeedEchoed(HeuristicSearchClass* search, int n) {
  search->SetSeed(static_cast<unsigned int>(n));
  std::cout << "\t\tRandom number seed set to " << n << std::endl;
}

void SetSwapMovesEchoed(HeuristicSearchClass* search, char letter) {
  using Moves = HeuristicSearchClass::SwapMoves;
  if (letter == 'T' || letter == 't') {
    search->SetSwapMoves(Moves::kTbr);
    std::cout << "\t\tBranch swapping set to TBR" << std::endl;
  } else if (letter == 'S' || letter == 's') {
    search->SetSwapMoves(Moves::kSpr);
    std::cout << "\t\tBranch swapping set to SPR" << std::endl;
  } else {
    std::cout << "\t\t***\tSWAP takes TBR or SPR; the usual swap is kept" << std::endl;
  }
}

void SetHitsEchoed(HeuristicSearchClass* search, int k) {
  if (k < 1) {
    std::cout << "\t\t***\tHITS must be at least 1; " << k << " is ignored" << std::endl;
    return;
  }
  search->SetHitsWanted(k);
  std::cout << "\t\tSearch stops once " << k << " replicates find the best debt" << std::endl;
}

void SetRatchetEchoed(HeuristicSearchClass* search, int n) {
  if (n < 0) {
    std::cout << "\t\t***\tRATCHET cannot be negative; " << n << " is ignored" << std::endl;
    return;
  }
  search->SetRatchetIterations(n);
  std::cout << "\t\tRatchet iterations after each replicate set to " << n << std::endl;
}

void SetFuseEchoed(HeuristicSearchClass* search) {
  search->SetFuse(true);
  std::cout << "\t\tTree fusing after each replicate from the second on" << std::endl;
}

void EchoOutgroupStart() { std::cout << "\t\tSetting outgroup to contain:\n"; }

void AddOutgroupNameEchoed(const char* name, OutgroupLookup& lookup, DATA* data,
                           HeuristicSearchClass* search) {
  const int t = lookup.Find(name);
  if (t > 0) {
    std::cout << "\t\t\t" << data->taxon_labels[t] << std::endl;
    search->SetOutgroup(t, true);
    search->outgroup_set = true;
  } else {
    std::cout << "\t\t\tRequested outgroup \"" << name << "\" not found in matrix\n";
    const std::vector<std::string> closest = lookup.Closest(name);
    if (!closest.empty()) {
      std::cout << "\t\t\t\tthe taxon names closest to it: " << JoinLabels(closest) << "\n";
    }
  }
}

bool GetMORVAKINEBlock(std::istream& in, DATA* data, HeuristicSearchClass* search,
                       ResultRequests* requests) {
  std::cout << "\tReading MORVAKINE Block...\n";
  // The labels stay as they are while the block is read.
  OutgroupLookup lookup(data);
  const BlockClose close = ReadBlockCommands(in, {"END;", "end;"}, [&](const char* window) {
    if (requests == nullptr || !ReadResultCommand(window, in, *requests)) {
      RunCommand(window, in, data, search, lookup);
    }
    return true;
  });
  if (close == BlockClose::kFileEnd) {
    std::cout << "\t***\tThe file ends before the END; of the MORVAKINE block\n";
  }
  std::cout << "\tMORVAKINE Block Read.\n";
  return true;
}

std::string SettingsInForce(HeuristicSearchClass& search, const DATA& data) {
  std::string text = "MAXTREES=" + std::to_string(*search.GetMaxTrees()) +
                     "; SEARCHREPS=" + std::to_string(search.GetSearchReps()) +
                     "; ANCREPS=" + std::to_string(search.GetAncSearchReps()) +
                     "; ANCTYPE=" + (search.AncSearchHeuristic() ? "heuristic" : "exhaustive") +
                     "; DEBT=" + (search.MaxSavingsHeuristic() ? "heuristic" : "strat");
  // A search without CHANNEL channels through its tree limit.
  const int channel = *search.GetChannel();
  if (channel > 0 && channel != *search.GetMaxTrees())
    text += "; CHANNEL=" + std::to_string(channel);
  if (search.outgroup_set) {
    std::string names;
    for (int t = 1; t <= *data.GetNTaxa(); ++t)
      if (search.GetOutgroup(t)) names += " " + NexusLabel(data.taxon_labels[t]);
    if (!names.empty()) text += "; OUTGROUP" + names;
  }
  if (search.GetStartTreeCount() > 0) text += "; STARTTREES";
  // The search strategies, when other than the usual swap alone.
  if (search.GetSwapMoves() == HeuristicSearchClass::SwapMoves::kTbr) text += "; SWAP=TBR";
  if (search.GetSwapMoves() == HeuristicSearchClass::SwapMoves::kSpr) text += "; SWAP=SPR";
  if (search.GetHitsWanted() > 0) text += "; HITS=" + std::to_string(search.GetHitsWanted());
  if (search.GetRatchetIterations() > 0)
    text += "; RATCHET=" + std::to_string(search.GetRatchetIterations());
  if (search.GetFuse()) text += "; FUSE";
  return text;
}
