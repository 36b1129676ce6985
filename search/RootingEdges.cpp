#include "search/RootingEdges.h"

#include <cstdlib>

#include "data/DATA.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

// The sums, for every taxon dated. A rooted side has a date, the first
// interval of its taxa (that is the date the dating gives its top node),
// and strat steps: the sum over its internal nodes of the dates of the two
// descendants less twice the node's own, which with no ancestor fixed is
// the side's strat debt in units of the strat weight. A node joining sides
// a and b has date min(a, b) and steps a.steps + b.steps + |a.date -
// b.date|. The side below a slot is made post-order; the side above it (the
// rest of the tree, hanging from its parent) pre-order from the side above
// the parent and the side below the sibling; below the root the two sides
// above its descendants are each other's side below. The rooting above a
// slot joins its two sides.
//
// The savings bound of a rooting adds, for each tip, the positive savings
// its sister's date gives. The sister of tip t with parent p is its
// sibling s unless the root lies in the side below s (then the side above
// p) or on t's own branch (then the side above t); with p the root, the
// descendants o1, o2 of t's sibling o are each other's sister's stand-in.
// So each tip adds one value to every slot, another to the slots of one
// pre-order interval and a third to one slot: difference sums over the
// pre-order positions give all slots' bounds at once. The savings are
// whole multiples of a whole strat weight, so the sums in double are exact
// and equal to the sums of the full bound in whatever order.

void RootingEdges::Make(NODE* tree, int n, DATA* data, const std::vector<char>& outgroup,
                        bool with_outgroup) {
  const size_t slots = static_cast<size_t>(2 * n);
  for (std::vector<int>* v :
       {&pos_, &left_, &right_, &parent_, &size_, &og_, &first_down_, &first_up_})
    v->assign(slots, 0);
  steps_down_.assign(slots, 0);
  steps_up_.assign(slots, 0);
  steps_.assign(slots, 0);
  bound_.assign(slots, 0.0);
  diff_.assign(slots + 1, 0.0);
  admissible_.assign(slots, 0);
  order_.clear();

  NODE* root = GetRoot(tree, &n);
  const int r0 = root->index;
  std::vector<NODE*> stack{root};
  parent_[r0] = 0;
  while (!stack.empty()) {
    NODE* v = stack.back();
    stack.pop_back();
    pos_[v->index] = static_cast<int>(order_.size());
    order_.push_back(v->index);
    if (v->tip) continue;
    left_[v->index] = v->ldesc->index;
    right_[v->index] = v->rdesc->index;
    parent_[v->ldesc->index] = parent_[v->rdesc->index] = v->index;
    stack.push_back(v->rdesc);
    stack.push_back(v->ldesc);
  }

  const int* fint = data->GetFInt(0);
  const int* lint = data->GetLInt(0);
  for (size_t k = order_.size(); k-- > 0;) {
    const int v = order_[k];
    if (v <= n) {
      size_[v] = 1;
      og_[v] = with_outgroup && outgroup[v] ? 1 : 0;
      first_down_[v] = fint[v];
      continue;
    }
    const int l = left_[v], r = right_[v];
    size_[v] = size_[l] + size_[r];
    og_[v] = og_[l] + og_[r];
    const int fl = first_down_[l], fr = first_down_[r];
    first_down_[v] = fl <= fr ? fl : fr;
    steps_down_[v] = steps_down_[l] + steps_down_[r] + std::abs(fl - fr);
  }
  for (const int v : order_) {
    if (v == r0) continue;
    const int p = parent_[v];
    const int s = left_[p] == v ? right_[p] : left_[p];
    if (p == r0) {
      first_up_[v] = first_down_[s];
      steps_up_[v] = steps_down_[s];
    } else {
      const int fs = first_down_[s], fp = first_up_[p];
      first_up_[v] = fs <= fp ? fs : fp;
      steps_up_[v] = steps_down_[s] + steps_up_[p] + std::abs(fs - fp);
    }
    steps_[v] = steps_down_[v] + steps_up_[v] + std::abs(first_down_[v] - first_up_[v]);
  }
  steps_[r0] = steps_down_[r0];

  const float w = *data->GetChrWeight(data->GetStratChr());
  double base = 0.0;
  // The side below v fills 2 * size - 1 positions from its own.
  auto range_add = [&](int v, double x) {
    diff_[pos_[v]] += x;
    diff_[pos_[v] + 2 * size_[v] - 1] -= x;
  };
  for (int t = 1; t <= n; ++t) {
    auto positive = [&](int fs) {
      const float save = StratSavings(fint[t], lint[t], fs, w);
      return save > 0.0f ? static_cast<double>(save) : 0.0;
    };
    const int p = parent_[t];
    const int s = left_[p] == t ? right_[p] : left_[p];
    if (p != r0) {
      const double other = positive(first_down_[s]);
      base += other;
      range_add(s, positive(first_up_[p]) - other);
      const double own = positive(first_up_[t]) - other;
      diff_[pos_[t]] += own;
      diff_[pos_[t] + 1] -= own;
    } else {
      const double other = positive(first_down_[s]);
      base += other;
      range_add(left_[s], positive(first_down_[right_[s]]) - other);
      range_add(right_[s], positive(first_down_[left_[s]]) - other);
    }
  }
  double run = 0.0;
  for (size_t k = 0; k < order_.size(); ++k) {
    run += diff_[k];
    bound_[order_[k]] = base + run;
  }

  const int all_og = og_[r0];
  for (const int v : order_) {
    if (!with_outgroup) {
      admissible_[v] = 1;
    } else if (v == r0) {
      const int l = left_[v], r = right_[v];
      admissible_[v] = og_[l] == size_[l] || og_[r] == size_[r];
    } else {
      admissible_[v] = og_[v] == size_[v] || all_og - og_[v] == n - size_[v];
    }
  }
}
