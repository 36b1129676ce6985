/*
 * Turns a replicate's outcome, trees included, into a flat byte string and back. TreeTable
 * replaces node pointers by slot numbers, so a tree can leave the process that built it, and
 * LoadTreeTable makes pointers again inside another array. EncodeOutcome writes the fields through
 * Writer, and DecodeOutcome reads them through Reader in the same order and widths; nothing in the
 * bytes names a field, so the two must change together.
 */
#include "parallel/ReplicateOutcome.h"

#include <cstdint>
#include <cstring>

#include "tree/NODE.h"

namespace {

const int kCellsPerSlot = 6;

// A pointer outside the array gives -1 just as null does, so such a link comes back as null.
int SlotOf(const NODE* p, const NODE* tree, int slots) {
  if (p == nullptr || p < tree || p >= tree + slots) return -1;
  return static_cast<int>(p - tree);
}

// Plain bytes of the machine: every rank of one run is the same program on
// the same kind of machine.
class Writer {
 public:
  template <typename T>
  void Put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
  }
  void PutText(const std::string& s) {
    Put<uint64_t>(s.size());
    out += s;
  }
  std::string out;
};

class Reader {
 public:
  // Holds a reference: the string must outlive the Reader.
  explicit Reader(const std::string& s) : in_(s) {}
  template <typename T>
  bool Get(T& v) {
    // pos_ never passes the size, so the subtraction cannot wrap.
    if (in_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(&v, in_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetText(std::string& s) {
    uint64_t n = 0;
    if (!Get(n) || n > in_.size() - pos_) return false;
    s.assign(in_, pos_, n);
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }
  size_t Left() const { return in_.size() - pos_; }

 private:
  const std::string& in_;
  size_t pos_ = 0;
};

}  // namespace

// Slot i fills cells 6i to 6i+5: with 3 taxa there are 36 cells, and the anc of slot 2 is cell 14.
std::vector<int> TreeTable(const NODE* tree, int ntaxa) {
  const int slots = 2 * ntaxa;
  std::vector<int> table;
  table.reserve(static_cast<size_t>(slots) * kCellsPerSlot);
  for (int i = 0; i < slots; ++i) {
    const NODE& node = tree[i];
    table.push_back(SlotOf(node.ldesc, tree, slots));
    table.push_back(SlotOf(node.rdesc, tree, slots));
    table.push_back(SlotOf(node.anc, tree, slots));
    table.push_back(SlotOf(node.sister, tree, slots));
    table.push_back(node.tip ? 1 : 0);
    table.push_back(node.fixed ? 1 : 0);
  }
  return table;
}

bool LoadTreeTable(const std::vector<int>& table, NODE* tree, int ntaxa) {
  const int slots = 2 * ntaxa;
  if (ntaxa < 1 || table.size() != static_cast<size_t>(slots) * kCellsPerSlot) return false;
  // All cells are checked before the first write, which is why a refused table leaves the tree
  // untouched.
  for (int v : table)
    if (v < -1 || v >= slots) return false;
  auto link = [&](int slot) { return slot < 0 ? nullptr : &tree[slot]; };
  for (int i = 0; i < slots; ++i) {
    const int* cells = &table[static_cast<size_t>(i) * kCellsPerSlot];
    NODE& node = tree[i];
    node.ldesc = link(cells[0]);
    node.rdesc = link(cells[1]);
    node.anc = link(cells[2]);
    node.sister = link(cells[3]);
    node.tip = cells[4] != 0;
    node.fixed = cells[5] != 0;
  }
  return true;
}

std::string EncodeOutcome(const ReplicateOutcome& o) {
  Writer w;
  w.Put<int32_t>(o.rep);
  w.Put<uint8_t>(o.ran ? 1 : 0);
  w.Put<uint8_t>(o.complete ? 1 : 0);
  w.Put<int32_t>(o.stop_reason);
  w.PutText(o.banner);
  w.PutText(o.lines);
  w.Put<float>(o.debt);
  w.Put<int32_t>(o.ntrees);
  w.Put<int32_t>(o.ntops);
  w.Put<int64_t>(o.trees_judged);
  w.Put<uint64_t>(o.trees.size());
  for (const std::vector<int>& t : o.trees) {
    w.Put<uint64_t>(t.size());
    for (int v : t) w.Put<int32_t>(v);
  }
  return w.out;
}

bool DecodeOutcome(const std::string& bytes, ReplicateOutcome& o) {
  Reader r(bytes);
  ReplicateOutcome got;
  int32_t rep = 0, stop = 0, ntrees = 0, ntops = 0;
  uint8_t ran = 0, complete = 0;
  int64_t judged = 0;
  uint64_t count = 0;
  if (!r.Get(rep) || !r.Get(ran) || !r.Get(complete) || !r.Get(stop) || !r.GetText(got.banner) ||
      !r.GetText(got.lines) || !r.Get(got.debt) || !r.Get(ntrees) || !r.Get(ntops) ||
      !r.Get(judged) || !r.Get(count)) {
    return false;
  }
  // Each tree takes at least its own count.
  if (count > r.Left() / sizeof(uint64_t)) return false;
  got.trees.resize(count);
  for (std::vector<int>& t : got.trees) {
    uint64_t cells = 0;
    // Compared by division, so that a huge count can neither overflow nor size the vector: with
    // 100 bytes left, at most 25 cells pass.
    if (!r.Get(cells) || cells > r.Left() / sizeof(int32_t)) return false;
    t.resize(cells);
    for (int& v : t) {
      int32_t x = 0;
      // Cannot fail: the check on cells made sure the bytes are there.
      r.Get(x);
      v = x;
    }
  }
  // Left-over bytes also mean this is no outcome.
  if (!r.AtEnd()) return false;
  got.rep = rep;
  got.ran = ran != 0;
  got.complete = complete != 0;
  got.stop_reason = stop;
  got.ntrees = ntrees;
  got.ntops = ntops;
  got.trees_judged = judged;
  // o is assigned only here, so a failed decode leaves it as it was.
  o = std::move(got);
  return true;
}
