#include "output/StratLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// An event on a lineage inside one interval: a split, the start of an
// ancestor's bar that a descendant leaves in the same interval, or the
// point where a descendant leaves its ancestor. Events that follow one
// another on a lineage in the same interval take consecutive levels of that
// interval's node zone.
struct Event {
  int interval = INT_MIN;  // INT_MIN: no event the next one must follow
  int level = 0;
};

// Where a stretch of the end of an ancestor's bar is kept for the
// connectors of descendants that begin after the ancestor's last interval.
const double kEndBudInset = 0.2;
const double kEndBudStep = 0.15;
// A tip without a date stands a little right of where its branch leaves.
const double kUndatedStub = 0.5;

class LayoutBuilder {
 public:
  LayoutBuilder(const GeneralTree& tree, const std::vector<int>& fa, const std::vector<int>& la,
                bool timed)
      : tree_(tree),
        fa_(fa),
        la_(la),
        count_(tree.nodes.size()),
        y_(count_, 0.0),
        start_(count_, 0),
        depth_(count_, 0),
        size_(count_, 0),
        smallest_(count_, INT_MAX),
        order_(count_),
        level_(count_, 0),
        bar_level_(count_, -1),
        bud_(count_),
        end_bud_(count_, -1) {
    out_.timed = timed;
  }

  StratLayout Build() {
    if (tree_.nodes.empty()) return out_;
    if (out_.timed) AssignStarts(0, RootFallback());
    CountClades(0);
    OrderChildren();
    AssignRows(0, 0);
    out_.rows = next_row_;
    if (out_.timed) {
      AssignLevels(0, Event());
      MakeAxis();
      // The root has no stem: its lineage begins where it is drawn.
      DrawTimed(0, Entry(0, out_.x_min), start_[0]);
    } else {
      DrawCladogram(0);
    }
    SetSpan();
    return out_;
  }

 private:
  const GeneralTree& tree_;
  const std::vector<int>& fa_;
  const std::vector<int>& la_;
  std::size_t count_;
  std::vector<double> y_;
  std::vector<int> start_;  // interval where each node's lineage begins
  std::vector<int> depth_;
  std::vector<int> size_;                // taxa in the clade (ancestors included)
  std::vector<int> smallest_;            // smallest taxon number in the clade
  std::vector<std::vector<int>> order_;  // children in drawing order
  std::vector<int> level_;               // a split's level in its interval's zone
  std::vector<int> bar_level_;           // an ancestor's bar start level, -1 at the zone's end
  std::vector<Event> bud_;               // by descendant: the event where it leaves its ancestor
  std::vector<int> end_bud_;             // by descendant: k-th connector at its ancestor's bar end
  std::map<int, int> top_level_;         // by interval: the highest level used
  int next_row_ = 0;
  int max_depth_ = 0;
  StratLayout out_;

  const GeneralTree::Node& At(int n) const { return tree_.nodes[static_cast<std::size_t>(n)]; }
  static std::size_t I(int n) { return static_cast<std::size_t>(n); }
  int First(int taxon) const {
    return taxon > 0 && static_cast<std::size_t>(taxon) < fa_.size() ? fa_[I(taxon)] : -1;
  }
  int Last(int taxon) const {
    const int f = First(taxon);
    const int l = taxon > 0 && static_cast<std::size_t>(taxon) < la_.size() ? la_[I(taxon)] : -1;
    return std::max(f, l);
  }
  bool Tip(int n) const { return At(n).children.empty(); }
  bool DatedAncestor(int n) const { return !Tip(n) && At(n).taxon > 0 && First(At(n).taxon) >= 0; }

  // Where an undated root stands: at the earliest first interval of the tree.
  int RootFallback() const {
    int earliest = -1;
    for (const GeneralTree::Node& node : tree_.nodes) {
      const int f = First(node.taxon);
      if (f >= 0 && (earliest < 0 || f < earliest)) earliest = f;
    }
    return earliest >= 0 ? earliest : 0;
  }

  // Pre-order: a tip starts at its first interval, an internal node at its
  // date; what has no date starts where its parent stands.
  void AssignStarts(int n, int parent) {
    const GeneralTree::Node& node = At(n);
    int s = parent;
    if (node.children.empty()) {
      if (First(node.taxon) >= 0) s = First(node.taxon);
    } else if (node.date >= 0) {
      s = node.date;
    }
    start_[I(n)] = s;
    for (int k : node.children) AssignStarts(k, s);
  }

  void CountClades(int n) {
    const GeneralTree::Node& node = At(n);
    size_[I(n)] = node.taxon > 0 ? 1 : 0;
    smallest_[I(n)] = node.taxon > 0 ? node.taxon : INT_MAX;
    for (int k : node.children) {
      CountClades(k);
      size_[I(n)] += size_[I(k)];
      smallest_[I(n)] = std::min(smallest_[I(n)], smallest_[I(k)]);
    }
  }

  void OrderChildren() {
    for (std::size_t n = 0; n < count_; ++n) {
      order_[n] = tree_.nodes[n].children;
      std::stable_sort(order_[n].begin(), order_[n].end(), [this](int a, int b) {
        if (out_.timed && start_[I(a)] != start_[I(b)]) return start_[I(a)] < start_[I(b)];
        if (size_[I(a)] != size_[I(b)]) return size_[I(a)] < size_[I(b)];
        return smallest_[I(a)] < smallest_[I(b)];
      });
    }
  }

  // Pre-order: a tip takes the next row; an ancestor's row comes right
  // before the rows of the clade it gives rise to; any other internal node
  // stands midway between its first and last child.
  void AssignRows(int n, int depth) {
    depth_[I(n)] = depth;
    max_depth_ = std::max(max_depth_, depth);
    const GeneralTree::Node& node = At(n);
    if (node.children.empty()) {
      y_[I(n)] = next_row_++;
      return;
    }
    if (node.taxon > 0) y_[I(n)] = next_row_++;
    for (int k : order_[I(n)]) AssignRows(k, depth + 1);
    if (node.taxon == 0) y_[I(n)] = (y_[I(order_[I(n)].front())] + y_[I(order_[I(n)].back())]) / 2;
  }

  // The event after pred in interval i.
  Event Next(const Event& pred, int i) {
    Event e{i, pred.interval == i ? pred.level + 1 : 0};
    int& top = top_level_.emplace(i, -1).first->second;
    top = std::max(top, e.level);
    return e;
  }

  // Pre-order, in drawing order: the level of every event.
  void AssignLevels(int n, const Event& pred) {
    if (Tip(n)) return;
    if (!DatedAncestor(n)) {
      const Event e = Next(pred, start_[I(n)]);
      level_[I(n)] = e.level;
      for (int k : order_[I(n)]) AssignLevels(k, e);
      return;
    }
    // An ancestor: the connectors of descendants that begin before it is
    // found, its bar, the connectors inside the bar, those at its end.
    const int f = First(At(n).taxon);
    const int l = Last(At(n).taxon);
    Event cur = pred;
    for (int k : order_[I(n)]) {
      if (start_[I(k)] >= f) continue;
      cur = Next(cur, start_[I(k)]);
      bud_[I(k)] = cur;
      AssignLevels(k, cur);
    }
    bool leaves_at_first = false;
    for (int k : order_[I(n)]) leaves_at_first = leaves_at_first || start_[I(k)] == f;
    if (leaves_at_first) {
      cur = Next(cur, f);
      bar_level_[I(n)] = cur.level;
    } else {
      cur = Event();
    }
    int ends = 0;
    for (int k : order_[I(n)]) {
      if (start_[I(k)] < f) continue;
      if (start_[I(k)] <= l) {
        cur = Next(cur, start_[I(k)]);
        bud_[I(k)] = cur;
        AssignLevels(k, cur);
      } else {
        end_bud_[I(k)] = ends++;
        AssignLevels(k, Event());
      }
    }
  }

  double Zone(int i) const {
    const auto it = top_level_.find(i);
    return it == top_level_.end() ? 0.0 : (it->second + 1) * kNodeSlot;
  }
  double EventX(int i, int level) const {
    return out_.IntervalStart(i) + (level + 0.5) * kNodeSlot;
  }
  double ZoneEnd(int i) const { return out_.IntervalStart(i) + Zone(i); }

  // The interval boundaries: each interval one unit and its node zone.
  void MakeAxis() {
    int lo = start_[0], hi = start_[0];
    for (std::size_t n = 0; n < count_; ++n) {
      lo = std::min(lo, start_[n]);
      hi = std::max(hi, start_[n]);
      const int t = tree_.nodes[n].taxon;
      if (First(t) >= 0) {
        lo = std::min(lo, First(t));
        hi = std::max(hi, Last(t));
      }
    }
    out_.first_interval = lo;
    out_.interval_x.assign(1, static_cast<double>(lo));
    for (int i = lo; i <= hi; ++i) out_.interval_x.push_back(out_.interval_x.back() + 1 + Zone(i));
  }

  void AddLine(double x0, double y0, double x1, double y1, double debt,
               StratLayout::Kind kind = StratLayout::Kind::kBranch) {
    if (x0 == x1 && y0 == y1) return;
    out_.lines.push_back({x0, y0, x1, y1, debt > 0, debt, kind});
  }

  // Where the branch into node n arrives on its row.
  double Entry(int n, double from_x) const {
    const GeneralTree::Node& node = At(n);
    if (Tip(n)) return First(node.taxon) >= 0 ? ZoneEnd(First(node.taxon)) : from_x + kUndatedStub;
    if (!DatedAncestor(n)) return EventX(start_[I(n)], level_[I(n)]);
    return FirstEventX(n);
  }

  double BarStart(int n) const {
    const int f = First(At(n).taxon);
    return bar_level_[I(n)] >= 0 ? EventX(f, bar_level_[I(n)]) : ZoneEnd(f);
  }
  double BarEnd(int n) const { return out_.IntervalStart(Last(At(n).taxon) + 1); }

  // The x where descendant k leaves ancestor a.
  double BudX(int a, int k) const {
    if (end_bud_[I(k)] < 0) return EventX(bud_[I(k)].interval, bud_[I(k)].level);
    const double x = BarEnd(a) - kEndBudInset - kEndBudStep * end_bud_[I(k)];
    return std::max(x, (BarStart(a) + BarEnd(a)) / 2);
  }
  // The date (interval) at which descendant k leaves ancestor a.
  int BudDate(int a, int k) const {
    return end_bud_[I(k)] < 0 ? start_[I(k)] : Last(At(a).taxon) + 1;
  }

  // The first thing on an ancestor's row: a connector before the bar, or the bar.
  double FirstEventX(int n) const {
    const int f = First(At(n).taxon);
    for (int k : order_[I(n)])
      if (start_[I(k)] < f) return BudX(n, k);
    return BarStart(n);
  }

  bool Dated(int n) const {
    const GeneralTree::Node& node = At(n);
    return node.children.empty() ? First(node.taxon) >= 0 : node.date >= 0;
  }

  void DrawTimed(int n, double from_x, int from_date) {
    const GeneralTree::Node& node = At(n);
    const double y = y_[I(n)];
    const int s = start_[I(n)];
    if (Tip(n)) {
      const double x = Entry(n, from_x);
      const int f = First(node.taxon);
      AddLine(from_x, y, x, y, f >= 0 ? f - from_date : 0);
      if (f >= 0) {
        out_.bars.push_back({node.taxon, x, BarEnd(n), y, false});
        out_.labels.push_back({node.taxon, BarEnd(n), y, false});
      } else {
        out_.labels.push_back({node.taxon, x, y, false});
      }
      return;
    }
    if (!DatedAncestor(n)) {
      const double x = Entry(n, from_x);
      AddLine(from_x, y, x, y, s - from_date);
      if (node.taxon > 0) {
        // An ancestor without a date: its name at the node, a connector to
        // each descendant.
        out_.labels.push_back({node.taxon, x, y, true});
        for (int k : order_[I(n)]) {
          AddLine(x, y, x, y_[I(k)], 0, StratLayout::Kind::kConnector);
          out_.marks.push_back({x, y, true, k});
          DrawTimed(k, x, s);
        }
        return;
      }
      AddLine(x, y_[I(order_[I(n)].front())], x, y_[I(order_[I(n)].back())], 0,
              StratLayout::Kind::kSplit);
      out_.marks.push_back({x, y, false, n, node.support});
      for (int k : order_[I(n)]) DrawTimed(k, x, s);
      return;
    }
    DrawAncestor(n, from_x, from_date);
  }

  // An ancestor: its lineage from the parent to the bar (a ghost when a
  // dated descendant places the node before the first find), the bar, and a
  // connector to each descendant.
  void DrawAncestor(int n, double from_x, int from_date) {
    const GeneralTree::Node& node = At(n);
    const double y = y_[I(n)];
    const int f = First(node.taxon);
    bool dated_below = false;
    for (int k : node.children) dated_below = dated_below || Dated(k);
    const int d = start_[I(n)];
    // The lineage up to the bar, cut at the connectors before it.
    double x = from_x;
    int date = from_date;
    bool first = true;
    auto reach = [&](double to_x, int to_date) {
      double debt = dated_below ? std::max(0, to_date - std::max(date, d)) : 0;
      if (first) debt += std::max(0, d - date);
      AddLine(x, y, to_x, y, debt);
      x = to_x;
      date = std::max(to_date, date);
      first = false;
    };
    for (int k : order_[I(n)]) {
      if (start_[I(k)] >= f) continue;
      reach(BudX(n, k), start_[I(k)]);
    }
    reach(BarStart(n), f);
    out_.bars.push_back({node.taxon, BarStart(n), BarEnd(n), y, true});
    out_.labels.push_back({node.taxon, BarEnd(n), y, true});
    for (int k : order_[I(n)]) {
      const double bx = BudX(n, k);
      AddLine(bx, y, bx, y_[I(k)], 0, StratLayout::Kind::kConnector);
      out_.marks.push_back({bx, y, true, k});
      DrawTimed(k, bx, BudDate(n, k));
    }
  }

  // The cladogram: a node at its depth, every tip at the greatest depth.
  void DrawCladogram(int n) {
    const GeneralTree::Node& node = At(n);
    const double x = node.children.empty() ? max_depth_ : depth_[I(n)];
    const double y = y_[I(n)];
    if (node.children.empty()) {
      out_.labels.push_back({node.taxon, x, y, false});
      return;
    }
    if (node.taxon > 0) {
      out_.labels.push_back({node.taxon, x, y, true});
      for (int k : order_[I(n)]) {
        AddLine(x, y, x, y_[I(k)], 0, StratLayout::Kind::kConnector);
        out_.marks.push_back({x, y, true, k});
      }
    } else {
      AddLine(x, y_[I(order_[I(n)].front())], x, y_[I(order_[I(n)].back())], 0,
              StratLayout::Kind::kSplit);
      out_.marks.push_back({x, y, false, n, node.support});
    }
    for (int k : order_[I(n)]) {
      const double kx = At(k).children.empty() ? max_depth_ : depth_[I(k)];
      AddLine(x, y_[I(k)], kx, y_[I(k)], 0);
      DrawCladogram(k);
    }
  }

  void SetSpan() {
    if (!out_.timed) {
      out_.x_min = 0;
      out_.x_max = std::max(1, max_depth_);
      return;
    }
    out_.x_min = out_.interval_x.front();
    out_.x_max = out_.interval_x.back();
    for (const auto& l : out_.lines) out_.x_max = std::max({out_.x_max, l.x0, l.x1});
    for (const auto& t : out_.labels) out_.x_max = std::max(out_.x_max, t.x);
  }
};

int DateFromTaxaMachine(GeneralTree& tree, int n, const std::vector<int>& fa) {
  GeneralTree::Node& node = tree.nodes[static_cast<std::size_t>(n)];
  auto first = [&](int t) {
    return t > 0 && static_cast<std::size_t>(t) < fa.size() ? fa[static_cast<std::size_t>(t)] : -1;
  };
  int earliest = first(node.taxon);
  for (int k : node.children) {
    const int d = DateFromTaxaMachine(tree, k, fa);
    if (d >= 0 && (earliest < 0 || d < earliest)) earliest = d;
  }
  if (!node.children.empty() && node.date < 0) node.date = earliest;
  return node.children.empty() ? earliest : node.date;
}

}  // namespace

double StratLayout::IntervalStart(int i) const {
  if (interval_x.empty()) return i;
  const long k = static_cast<long>(i) - first_interval;
  if (k < 0) return interval_x.front();
  if (k >= static_cast<long>(interval_x.size())) return interval_x.back();
  return interval_x[static_cast<std::size_t>(k)];
}

StratLayout LayOutTree(const GeneralTree& tree, const std::vector<int>& fa,
                       const std::vector<int>& la, bool timed) {
  return LayoutBuilder(tree, fa, la, timed).Build();
}

double GhostLength(const StratLayout& layout) {
  double sum = 0;
  for (const auto& l : layout.lines)
    if (l.ghost) sum += l.debt;
  return sum;
}

void DateFromTaxa(GeneralTree& tree, const std::vector<int>& fa) {
  if (!tree.nodes.empty()) DateFromTaxaMachine(tree, 0, fa);
}
