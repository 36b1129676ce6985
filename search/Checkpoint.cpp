/*
 * Turns a CheckpointState into one text and back, and a tree array into slot numbers and back.
 * Writing goes from Body through TextPrint, whose sum closes the text, to SafeFile. Reading runs
 * the other way: ReadMatchingCheckpoint calls ReadCheckpoint, which tests the format line and the
 * sum before ParseBody takes the fields apart, and then compares the input fingerprint and the
 * settings. Body and ParseBody are two halves of one format and must name the same fields in the
 * same order. The slot numbers read are tested for form only when SlotsToTree puts them into an
 * array.
 */
#include "search/Checkpoint.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "output/SafeFile.h"
#include "tree/NODE.h"
#include "util/RunAbort.h"

namespace {

// Format 2 added the hit count of HITS, the search's swap, HITS and
// RATCHET settings and the outcomes of independent replicates; a file of
// format 1 is refused (it does not tell which swap its run made).
const char kFormatLine[] = "MorvaKine checkpoint ";
// Has to begin with kFormatLine: ReadCheckpoint tests that prefix first and this whole line
// second, to tell a foreign file from another format. A change to the fields in Body needs a new
// number here.
const char kHeader[] = "MorvaKine checkpoint 2\n";
// Stored trees and island records a checkpoint may hold: far beyond any
// MAXTREES a search can keep, so that a damaged count cannot ask for
// memory without end before the check sum refuses it.
const long kMostRecords = 100000000;

// The zero padding matters: ReadCheckpoint counts on exactly 16 digits when it works out where the
// sum line must lie.
std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

// A float in hexadecimal: read back to the same bits.
std::string Exact(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
  return text;
}

// Reads a whole word and leaves the conversion to strtof, which takes the hexadecimal form that
// Exact writes, and also inf. The word must be used up to its end, so 1.5x is refused.
bool ReadExact(std::istream& in, float& v) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  v = std::strtof(word.c_str(), &end);
  return end != nullptr && *end == '\0' && !word.empty();
}

// "name LENGTH\n" and LENGTH bytes, then a line end.
void PutText(std::string& out, const char* name, const std::string& text) {
  // The length in bytes lets the text hold spaces and line ends: "a b" under the name settings
  // becomes "settings 3", a line end, "a b" and a line end.
  out += name;
  out += ' ' + std::to_string(text.size()) + '\n';
  out += text;
  out += '\n';
}

// The limit most is tested before the text is allocated; the callers pass the size of the body,
// which no text inside it can exceed. Exactly one line end is taken after the length, since the
// next byte already belongs to the text, even if it is a blank.
bool GetText(std::istream& in, const char* name, std::string& text, size_t most) {
  std::string word;
  size_t length = 0;
  if (!(in >> word >> length) || word != name || length > most || in.get() != '\n') return false;
  text.assign(length, '\0');
  if (length > 0 && !in.read(&text[0], static_cast<std::streamsize>(length))) return false;
  return in.get() == '\n';
}

template <typename T>
bool GetNamed(std::istream& in, const char* name, T& value) {
  // The value is read before the name is compared, so it may have changed when this returns false.
  // A string value ends at white space, so the input fingerprint must be one nonempty word.
  std::string word;
  return static_cast<bool>(in >> word >> value) && word == name;
}

// "name COUNT\n", then a line per tree: its mark (with marks) and its
// slots.
void PutTrees(std::string& out, const char* name, const std::vector<std::vector<int>>& trees,
              const std::vector<char>* marks) {
  out += std::string(name) + " " + std::to_string(trees.size()) + "\n";
  for (size_t k = 0; k < trees.size(); ++k) {
    // A tree beyond the end of marks is written as unmarked.
    if (marks != nullptr) out += k < marks->size() && (*marks)[k] ? "1 " : "0 ";
    for (size_t j = 0; j < trees[k].size(); ++j)
      out += (j == 0 ? "" : " ") + std::to_string(trees[k][j]);
    out += "\n";
  }
}

// The number of slots in a tree is not in the file; it comes from ntaxa, so a wrong per_tree would
// shift every value after it.
bool GetTrees(std::istream& in, const char* name, size_t per_tree,
              std::vector<std::vector<int>>& trees, std::vector<char>* marks) {
  long count = 0;
  if (!GetNamed(in, name, count) || count < 0 || count > kMostRecords) return false;
  trees.assign(static_cast<size_t>(count), std::vector<int>(per_tree));
  if (marks != nullptr) marks->assign(static_cast<size_t>(count), 0);
  for (size_t k = 0; k < trees.size(); ++k) {
    // Read as an int because a char would receive the digit's character code instead of 0 or 1.
    int mark = 0;
    if (marks != nullptr && (!(in >> mark) || (mark != 0 && mark != 1))) return false;
    if (marks != nullptr) (*marks)[k] = static_cast<char>(mark);
    for (int& v : trees[k])
      if (!(in >> v)) return false;
  }
  return true;
}

std::string Body(const CheckpointState& s) {
  std::string out = kHeader;
  out += "input " + s.input_print + "\n";
  PutText(out, "settings", s.settings);
  out += "seed " + std::to_string(s.seed) + "\n";
  out += "draws " + std::to_string(s.draws) + "\n";
  out += "rep " + std::to_string(s.rep) + "\n";
  out += "ntaxa " + std::to_string(s.ntaxa) + "\n";
  // Debts must come back to the bit: the search compares them with ==, so a rounded best_debt
  // would turn a tie into a better or a worse tree.
  out += "best_debt " + Exact(s.best_debt) + "\n";
  out += "counters " + std::to_string(s.trees_judged) + " " + std::to_string(s.walk_cuts) + " " +
         std::to_string(s.rootings_screened_out) + "\n";
  out += std::string("temp_written ") + (s.temp_written ? "1" : "0") + "\n";
  out += "hits " + std::to_string(s.hits) + " " + Exact(s.hits_debt) + " " +
         std::to_string(s.hits_counted_rep) + "\n";
  out += "islands " + std::to_string(s.islands.size()) + "\n";
  for (const ISLAND& r : s.islands)
    out += std::to_string(r.ntrees) + " " + std::to_string(r.ntops) + " " +
           std::to_string(r.first) + " " + std::to_string(r.last) + " " + std::to_string(r.hits) +
           " " + Exact(r.debt) + "\n";
  PutTrees(out, "trees", s.trees, &s.marked);
  PutTrees(out, "working", s.working, nullptr);
  out += "within " + std::to_string(s.within_rep ? 1 : 0) + " " + std::to_string(s.island_size) +
         " " + std::to_string(s.swap_index) + " " + Exact(s.island_debt) + " " +
         std::to_string(s.topology_stored ? 1 : 0) + "\n";
  PutTrees(out, "island", s.island, &s.island_marked);
  out += "ratchet " + std::to_string(s.ratchet_next) + " " + Exact(s.ratchet_kept_debt) + " " +
         Exact(s.ratchet_before_debt) + "\n";
  PutTrees(out, "ratchet_trees", s.ratchet_trees, nullptr);
  PutTrees(out, "ratchet_before", s.ratchet_before, &s.ratchet_before_marked);
  PutText(out, "transcript", s.transcript);
  out += "outcomes " + std::to_string(s.outcomes.size()) + "\n";
  for (const std::string& o : s.outcomes) PutText(out, "outcome", o);
  return out;
}

// Fills s while it reads, so after false s holds a mixture of old and new fields and must not be
// used.
bool ParseBody(const std::string& body, CheckpointState& s) {
  std::istringstream in(body);
  std::string line;
  // getline drops the line end, which is put back for the comparison with kHeader.
  if (!std::getline(in, line) || line + "\n" != kHeader) return false;
  if (!GetNamed(in, "input", s.input_print) || in.get() != '\n') return false;
  if (!GetText(in, "settings", s.settings, body.size())) return false;
  std::string word;
  if (!GetNamed(in, "seed", s.seed) || !GetNamed(in, "draws", s.draws) ||
      !GetNamed(in, "rep", s.rep) || !GetNamed(in, "ntaxa", s.ntaxa))
    return false;
  // Must come before per_tree is worked out below: a negative ntaxa would become a huge unsigned
  // size there.
  if (s.rep < 0 || s.ntaxa < 2) return false;
  if (!(in >> word) || word != "best_debt" || !ReadExact(in, s.best_debt)) return false;
  if (!(in >> word >> s.trees_judged >> s.walk_cuts >> s.rootings_screened_out) ||
      word != "counters")
    return false;
  int temp = 0;
  if (!GetNamed(in, "temp_written", temp) || (temp != 0 && temp != 1)) return false;
  s.temp_written = temp == 1;
  if (!GetNamed(in, "hits", s.hits) || !ReadExact(in, s.hits_debt) || !(in >> s.hits_counted_rep) ||
      s.hits < 0 || s.hits_counted_rep < 0)
    return false;
  long count = 0;
  if (!GetNamed(in, "islands", count) || count < 0 || count > kMostRecords) return false;
  s.islands.assign(static_cast<size_t>(count), ISLAND());
  for (ISLAND& r : s.islands)
    if (!(in >> r.ntrees >> r.ntops >> r.first >> r.last >> r.hits) || !ReadExact(in, r.debt))
      return false;
  // Three taxa give 2 * 3 * 7 = 42 values a tree.
  const size_t per_tree = static_cast<size_t>(2 * s.ntaxa) * kSlotValues;
  if (!GetTrees(in, "trees", per_tree, s.trees, &s.marked) ||
      !GetTrees(in, "working", per_tree, s.working, nullptr))
    return false;
  int within = 0;
  int stored = 0;
  if (!GetNamed(in, "within", within) || !(in >> s.island_size >> s.swap_index) ||
      !ReadExact(in, s.island_debt) || !(in >> stored) || (within != 0 && within != 1) ||
      (stored != 0 && stored != 1))
    return false;
  s.within_rep = within == 1;
  s.topology_stored = stored == 1;
  if (!GetTrees(in, "island", per_tree, s.island, &s.island_marked)) return false;
  if (!GetNamed(in, "ratchet", s.ratchet_next) || !ReadExact(in, s.ratchet_kept_debt) ||
      !ReadExact(in, s.ratchet_before_debt) || s.ratchet_next < 0 ||
      !GetTrees(in, "ratchet_trees", per_tree, s.ratchet_trees, nullptr) ||
      !GetTrees(in, "ratchet_before", per_tree, s.ratchet_before, &s.ratchet_before_marked))
    return false;
  // The last number read is a slot of the last tree, or the count 0 when there is none; in both
  // cases its line must end at once.
  if (in.get() != '\n') return false;
  if (!GetText(in, "transcript", s.transcript, body.size())) return false;
  // Even an empty outcome takes several bytes, so a count above the size of the body cannot be
  // true and is refused before room is made for it.
  if (!GetNamed(in, "outcomes", count) || count < 0 || count > kMostRecords ||
      static_cast<size_t>(count) > body.size() || in.get() != '\n')
    return false;
  s.outcomes.assign(static_cast<size_t>(count), std::string());
  for (std::string& o : s.outcomes)
    if (!GetText(in, "outcome", o, body.size())) return false;
  // The line end after the last outcome, or after the count 0, has been taken already, so one more
  // byte means the text is not what Body wrote.
  return in.peek() == std::char_traits<char>::eof();
}

// Whether the descendant links of the slots form trees (every slot the
// descendant of at most one, no slot its own descendant) and every chain of
// ancestors ends: every walk of the program over them ends.
bool LinksFormForest(const std::vector<int>& slots, int size) {
  // Does no range check of its own: SlotsToTree has already made sure that every link is -1 or a
  // slot below size.
  const auto at = [&slots](int i, int field) {
    return slots[static_cast<size_t>(i) * kSlotValues + field];
  };
  std::vector<int> parents(static_cast<size_t>(size), 0);
  for (int i = 0; i < size; ++i)
    for (int field : {0, 1}) {
      // A slot named as both descendants of one node is counted twice, and the second count
      // refuses it.
      const int d = at(i, field);
      if (d >= 0 && (d == i || ++parents[static_cast<size_t>(d)] > 1)) return false;
    }
  // From every slot without a parent, down: a slot no such walk reaches
  // lies on a cycle of descendant links.
  std::vector<char> reached(static_cast<size_t>(size), 0);
  // No test for slots already seen is needed: with at most one parent each, a slot is pushed at
  // most once. A slot without links is a tree of its own and passes.
  std::vector<int> stack;
  for (int i = 0; i < size; ++i) {
    if (parents[static_cast<size_t>(i)] != 0) continue;
    stack.push_back(i);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      reached[static_cast<size_t>(v)] = 1;
      for (int field : {0, 1})
        if (at(v, field) >= 0) stack.push_back(at(v, field));
    }
  }
  for (int i = 0; i < size; ++i) {
    if (!reached[static_cast<size_t>(i)]) return false;
    // Ancestor links are followed by themselves, apart from the descendant links. With 4 slots an
    // ending chain leaves the array after at most 4 steps, so a count of 5 proves a cycle.
    int up = i;
    for (int steps = 0; up >= 0; ++steps) {
      if (steps > size) return false;
      up = at(up, 2);
    }
  }
  return true;
}

}  // namespace

std::vector<int> TreeSlots(const NODE* tree, int ntaxa) {
  std::vector<int> slots;
  slots.reserve(static_cast<size_t>(2 * ntaxa) * kSlotValues);
  // The subtraction is valid only for links into this same array.
  const auto slot = [tree](const NODE* p) {
    return p == nullptr ? -1 : static_cast<int>(p - tree);
  };
  // Takes every slot, linked into the tree or not, because marks left on loose slots are part of
  // the state too. The order of the seven values is fixed: LinksFormForest and SlotsToTree address
  // them by position.
  for (int i = 0; i < 2 * ntaxa; ++i) {
    const NODE& node = tree[i];
    slots.push_back(slot(node.ldesc));
    slots.push_back(slot(node.rdesc));
    slots.push_back(slot(node.anc));
    slots.push_back(slot(node.sister));
    slots.push_back(node.tip ? 1 : 0);
    slots.push_back(node.fixed ? 1 : 0);
    slots.push_back(node.index);
  }
  return slots;
}

bool SlotsToTree(const std::vector<int>& slots, int ntaxa, NODE* tree) {
  const int size = 2 * ntaxa;
  if (ntaxa < 1 || slots.size() != static_cast<size_t>(size) * kSlotValues) return false;
  for (size_t k = 0; k < slots.size(); ++k) {
    const int v = slots[k];
    // With 3 taxa, k = 9 is slot 1, field 2, its ancestor, which may be -1 to 5. Fields 4 and 5
    // are flags, and field 6, the index, may not be -1.
    const size_t field = k % kSlotValues;
    const bool ok = field < 4   ? v >= -1 && v < size
                    : field < 6 ? v == 0 || v == 1
                                : v >= 0 && v < size;
    if (!ok) return false;
  }
  if (!LinksFormForest(slots, size)) return false;
  // Links become addresses in the array given, which need not be the one the slots were taken
  // from. All checks lie above this point, so a refusal leaves tree untouched.
  const auto link = [tree](int v) { return v < 0 ? nullptr : &tree[v]; };
  for (int i = 0; i < size; ++i) {
    const int* s = &slots[static_cast<size_t>(i) * kSlotValues];
    NODE& node = tree[i];
    node.ldesc = link(s[0]);
    node.rdesc = link(s[1]);
    node.anc = link(s[2]);
    node.sister = link(s[3]);
    node.tip = s[4] == 1;
    node.fixed = s[5] == 1;
    node.index = s[6];
  }
  return true;
}

uint64_t TextPrint(const std::string& text, uint64_t hash) {
  // The bytes must be unsigned: a negative char would be widened with its sign and change the
  // upper bits of hash. Since hash is carried on, two texts hashed in turn give the print of both
  // joined.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// hash is both input and output, so the caller sets its start value; on failure it keeps that
// value.
bool FilePrint(const std::string& path, uint64_t& hash) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  hash = TextPrint(bytes, hash);
  return true;
}

bool WriteCheckpoint(const std::string& path, const CheckpointState& state, std::string& reason) {
  std::string text = Body(state);
  // The sum is worked out before text grows, so it covers the body alone, the part ReadCheckpoint
  // hashes again.
  text += "end " + Hex(TextPrint(text)) + "\n";
  SafeFile file(path.c_str());
  if (file.stream() == nullptr) {
    reason = file.reason();
    return false;
  }
  // Commit is reached only when every byte was taken; after a short write the function leaves
  // without it.
  if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size() || !file.Commit()) {
    reason = file.reason();
    return false;
  }
  return true;
}

bool ReadCheckpoint(const std::string& path, CheckpointState& state, std::string& reason) {
  // Binary mode keeps the bytes as written, on which both the sum and the lengths in GetText
  // depend.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    reason = "it cannot be opened";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The check sum line ends the file: "end HEX\n", HEX of all before it.
  const size_t end = text.rfind("end ");
  // The last "end " is searched for because the transcript may contain the same word. The sum line
  // is 4 + 16 + 1 = 21 bytes, so a body of 1000 bytes makes a file of 1021.
  const bool summed = end != std::string::npos && text.size() == end + 4 + 16 + 1 &&
                      text.back() == '\n' &&
                      text.compare(end + 4, 16, Hex(TextPrint(text.substr(0, end)))) == 0;
  // Tested before summed is used, so that a foreign file or another format gets its own message
  // and is not called damaged.
  if (text.compare(0, sizeof kFormatLine - 1, kFormatLine) != 0) {
    reason = "it is not a MorvaKine checkpoint";
    return false;
  }
  if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) {
    // For a first line ending in "checkpoint 1" this leaves "1". The message takes at most 20
    // characters of it, as the line may be of any length.
    const std::string format = text.substr(0, text.find('\n')).substr(sizeof kFormatLine - 1);
    reason = "it is of checkpoint format " + format.substr(0, 20) +
             ", which this MorvaKine does not read (it writes format 2): start the run again";
    return false;
  }
  // The sum comes first, so ParseBody never runs on a text that does not match it.
  if (!summed || !ParseBody(text.substr(0, end), state)) {
    reason = "it is damaged (cut short or changed)";
    return false;
  }
  return true;
}

void RefuseCheckpoint(const std::string& path, const std::string& why) {
  std::cout << "\n\t***\tThe checkpoint '" << path << "' cannot be used: " << why
            << ". Nothing was searched.\n"
            << std::flush;
  std::cerr << "morvakine: cannot resume from '" << path << "': " << why << std::endl;
  // Must not return: the function is declared noreturn, and ReadMatchingCheckpoint goes on after
  // each call as if the checkpoint were good. Both messages are flushed before this.
  EndRun(1);
}

void ReadMatchingCheckpoint(const std::string& path, const std::string& input_print,
                            const std::string& settings, CheckpointState& state) {
  std::string reason;
  if (!ReadCheckpoint(path, state, reason)) RefuseCheckpoint(path, reason);
  if (state.input_print != input_print)
    RefuseCheckpoint(path, "it was made from other input files (the matrix or the trees differ)");
  if (state.settings != settings) {
    // Called both ways round to quote each side: "b 2" there and "b 3" here. A side that has run
    // out of lines is quoted as empty.
    RefuseCheckpoint(path, "it was made with other settings ('" +
                               FirstDifference(state.settings, settings) + "' there, '" +
                               FirstDifference(settings, state.settings) + "' here)");
  }
}

std::string FirstDifference(const std::string& settings, const std::string& other) {
  std::istringstream a(settings);
  std::istringstream b(other);
  std::string la;
  std::string lb;
  for (;;) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "";
    // A getline that fails at the end of the text can leave the previous line in place, which
    // would then be compared a second time.
    if (!more_a) la.clear();
    if (!more_b) lb.clear();
    if (la != lb) return la;
  }
}
