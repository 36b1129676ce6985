#include "output/StratLayout.h"

#include <algorithm>
#include <cmath>

namespace {

class LayoutBuilder {
 public:
  LayoutBuilder(const GeneralTree& tree, const std::vector<int>& fa, const std::vector<int>& la,
                bool timed)
      : tree_(tree),
        fa_(fa),
        la_(la),
        y_(tree.nodes.size(), 0.0),
        start_(tree.nodes.size(), 0.0),
        depth_(tree.nodes.size(), 0) {
    out_.timed = timed;
  }

  StratLayout Build() {
    if (tree_.nodes.empty()) return out_;
    AssignRows(0, 0);
    out_.rows = next_row_;
    if (out_.timed) {
      AssignStarts(0, RootFallback());
    } else {
      for (std::size_t n = 0; n < tree_.nodes.size(); ++n)
        start_[n] = tree_.IsTip(static_cast<int>(n)) ? max_depth_ : depth_[n];
    }
    Draw(0);
    SetSpan();
    return out_;
  }

 private:
  const GeneralTree& tree_;
  const std::vector<int>& fa_;
  const std::vector<int>& la_;
  std::vector<double> y_;
  std::vector<double> start_;
  std::vector<int> depth_;
  int next_row_ = 0;
  int max_depth_ = 0;
  StratLayout out_;

  const GeneralTree::Node& At(int n) const { return tree_.nodes[static_cast<std::size_t>(n)]; }
  int First(int taxon) const {
    return taxon > 0 && static_cast<std::size_t>(taxon) < fa_.size() ? fa_[taxon] : -1;
  }
  int Last(int taxon) const {
    return taxon > 0 && static_cast<std::size_t>(taxon) < la_.size() ? la_[taxon] : -1;
  }

  // Pre-order: a tip takes the next row; an ancestor's row comes right
  // before the rows of the clade it gives rise to; any other internal node
  // stands midway between its first and last child.
  void AssignRows(int n, int depth) {
    const std::size_t i = static_cast<std::size_t>(n);
    depth_[i] = depth;
    max_depth_ = std::max(max_depth_, depth);
    const GeneralTree::Node& node = At(n);
    if (node.children.empty()) {
      y_[i] = next_row_++;
      return;
    }
    if (node.taxon > 0) y_[i] = next_row_++;
    for (int k : node.children) AssignRows(k, depth + 1);
    if (node.taxon == 0) {
      y_[i] = (y_[static_cast<std::size_t>(node.children.front())] +
               y_[static_cast<std::size_t>(node.children.back())]) /
              2.0;
    }
  }

  // Where an undated root stands: at the earliest first interval of the tree.
  double RootFallback() const {
    int earliest = -1;
    for (const GeneralTree::Node& node : tree_.nodes) {
      const int f = First(node.taxon);
      if (f >= 0 && (earliest < 0 || f < earliest)) earliest = f;
    }
    return earliest >= 0 ? earliest : 0;
  }

  // Pre-order: a tip starts at its first interval, an internal node at its
  // date; what has no date starts where its parent stands.
  void AssignStarts(int n, double parent_x) {
    const GeneralTree::Node& node = At(n);
    double s = parent_x;
    if (node.children.empty()) {
      if (First(node.taxon) >= 0) s = First(node.taxon);
    } else if (node.date >= 0) {
      s = node.date;
    }
    start_[static_cast<std::size_t>(n)] = s;
    for (int k : node.children) AssignStarts(k, s);
  }

  bool Dated(int n) const {
    const GeneralTree::Node& node = At(n);
    return node.children.empty() ? First(node.taxon) >= 0 : node.date >= 0;
  }

  void AddLine(double x0, double y0, double x1, double y1, bool ghost) {
    if (x0 == x1 && y0 == y1) return;
    out_.lines.push_back({x0, y0, x1, y1, ghost});
  }

  // The branch from x to the start of child k, on the child's row.
  void Branch(double x, int k) {
    const double s = start_[static_cast<std::size_t>(k)];
    AddLine(x, y_[static_cast<std::size_t>(k)], s, y_[static_cast<std::size_t>(k)],
            out_.timed && s > x);
  }

  void DrawTip(int n) {
    const GeneralTree::Node& node = At(n);
    const double y = y_[static_cast<std::size_t>(n)];
    const int f = First(node.taxon);
    if (out_.timed && f >= 0) {
      const double end = std::max(f, Last(node.taxon)) + 1.0;
      out_.bars.push_back({node.taxon, static_cast<double>(f), end, y, false});
      out_.labels.push_back({node.taxon, end, y, false});
    } else {
      out_.labels.push_back({node.taxon, start_[static_cast<std::size_t>(n)], y, false});
    }
  }

  // A node carrying an ancestor taxon: the ancestor's bar on its row, the
  // children budding off from it.
  void DrawAncestor(int n) {
    const GeneralTree::Node& node = At(n);
    const double x = start_[static_cast<std::size_t>(n)];
    const double y = y_[static_cast<std::size_t>(n)];
    const int f = First(node.taxon);
    if (!out_.timed || f < 0) {
      out_.labels.push_back({node.taxon, x, y, true});
      for (int k : node.children) {
        AddLine(x, y, x, y_[static_cast<std::size_t>(k)], false);
        Branch(x, k);
      }
      return;
    }
    const double end = std::max(f, Last(node.taxon)) + 1.0;
    out_.bars.push_back({node.taxon, static_cast<double>(f), end, y, true});
    out_.labels.push_back({node.taxon, end, y, true});
    // The lineage reaching back from the ancestor's first find to the node
    // is a ghost when a dated descendant places the node there; with only
    // undated descendants nothing is charged for it.
    bool dated_below = false;
    for (int k : node.children) dated_below = dated_below || Dated(k);
    if (f > x) AddLine(x, y, f, y, dated_below);
    for (int k : node.children) {
      const double s = start_[static_cast<std::size_t>(k)];
      const double bud = (s <= end) ? s : end;
      AddLine(bud, y, bud, y_[static_cast<std::size_t>(k)], false);
      Branch(bud, k);
    }
  }

  // Pre-order: the node, then its children.
  void Draw(int n) {
    const GeneralTree::Node& node = At(n);
    if (node.children.empty()) {
      DrawTip(n);
      return;
    }
    if (node.taxon > 0) {
      DrawAncestor(n);
    } else {
      const double x = start_[static_cast<std::size_t>(n)];
      double top = y_[static_cast<std::size_t>(node.children.front())];
      double bottom = top;
      for (int k : node.children) {
        top = std::min(top, y_[static_cast<std::size_t>(k)]);
        bottom = std::max(bottom, y_[static_cast<std::size_t>(k)]);
      }
      AddLine(x, top, x, bottom, false);
      for (int k : node.children) Branch(x, k);
    }
    for (int k : node.children) Draw(k);
  }

  void SetSpan() {
    if (!out_.timed) {
      out_.x_min = 0;
      out_.x_max = std::max(1, max_depth_);
      return;
    }
    double lo = start_[0], hi = start_[0] + 1;
    for (const auto& b : out_.bars) {
      lo = std::min(lo, b.x0);
      hi = std::max(hi, b.x1);
    }
    for (const auto& l : out_.lines) {
      lo = std::min({lo, l.x0, l.x1});
      hi = std::max({hi, l.x0, l.x1});
    }
    out_.x_min = std::floor(lo);
    out_.x_max = std::max(std::ceil(hi), out_.x_min + 1);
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

StratLayout LayOutTree(const GeneralTree& tree, const std::vector<int>& fa,
                       const std::vector<int>& la, bool timed) {
  return LayoutBuilder(tree, fa, la, timed).Build();
}

double GhostLength(const StratLayout& layout) {
  double sum = 0;
  for (const auto& l : layout.lines)
    if (l.ghost) sum += std::fabs(l.x1 - l.x0) + std::fabs(l.y1 - l.y0);
  return sum;
}

void DateFromTaxa(GeneralTree& tree, const std::vector<int>& fa) {
  if (!tree.nodes.empty()) DateFromTaxaMachine(tree, 0, fa);
}
