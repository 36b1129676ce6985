#include "analysis/StateReconstruction.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/DATA.h"
#include "data/StateSet.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

const int kNever = 1 << 28;  // the cost of a state a cell rules out

// The nodes of the tree from its root in pre-order (a parent before its
// children), walked without recursion so that the deepest tree fits.
std::vector<NODE*> PreOrder(NODE* root) {
  std::vector<NODE*> order, stack{root};
  while (!stack.empty()) {
    NODE* node = stack.back();
    stack.pop_back();
    order.push_back(node);
    if (node->tip) continue;
    stack.push_back(node->rdesc);
    stack.push_back(node->ldesc);
  }
  return order;
}

NODE* FixedChild(NODE* node) {
  if (node->tip) return nullptr;
  if (node->ldesc->tip && node->ldesc->fixed) return node->ldesc;
  if (node->rdesc->tip && node->rdesc->fixed) return node->rdesc;
  return nullptr;
}

}  // namespace

StateReconstruction ReconstructStates(NODE* tree, DATA* data, int chr, bool ordered,
                                      bool accelerate) {
  StateReconstruction out;
  const int ntaxa = *data->GetNTaxa();
  const int k = std::max(1, std::min(64, *data->GetNStates(chr)));
  const std::size_t slots = static_cast<std::size_t>(2 * ntaxa);
  out.state.assign(slots, -1);
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (root == nullptr) return out;
  const std::vector<NODE*> order = PreOrder(root);
  auto distance = [ordered](int s, int t) { return ordered ? std::abs(s - t) : (s != t ? 1 : 0); };
  // A cell's states; a missing cell (no state) allows every one.
  auto allows = [&](int taxon, int s) {
    const unsigned long long cell =
        data->PassMatrix()[taxon][chr] & state_set::StatesBelow(*data->GetNStates(chr));
    return cell == 0 || (cell & (1ULL << s)) != 0;
  };
  // cost[slot * k + s]: the least steps above the node when it holds s.
  std::vector<int> cost(slots * static_cast<std::size_t>(k), 0);
  auto at = [&](const NODE* node, int s) -> int& {
    return cost[static_cast<std::size_t>(node->index) * static_cast<std::size_t>(k) +
                static_cast<std::size_t>(s)];
  };
  // The least steps above and along the branch to child when its parent holds s.
  auto through = [&](const NODE* child, int s) {
    int best = kNever;
    for (int t = 0; t < k; ++t) best = std::min(best, at(child, t) + distance(s, t));
    return best;
  };
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    NODE* node = *it;
    if (node->tip) {
      for (int s = 0; s < k; ++s) at(node, s) = allows(node->index, s) ? 0 : kNever;
      continue;
    }
    NODE* fixed = FixedChild(node);
    for (int s = 0; s < k; ++s) {
      if (fixed != nullptr) {
        at(node, s) = allows(fixed->index, s)
                          ? through(fixed == node->ldesc ? node->rdesc : node->ldesc, s)
                          : kNever;
      } else {
        at(node, s) = std::min(kNever, through(node->ldesc, s) + through(node->rdesc, s));
      }
    }
  }
  int best = 0;
  for (int s = 1; s < k; ++s)
    if (at(root, s) < at(root, best)) best = s;
  out.steps = at(root, best);

  // outside[slot * k + s]: the least steps of the rest of the tree (all but
  // the node's own subtree) when the node holds s; a fixed tip shares its
  // node's. A node's most parsimonious states are those whose two parts sum
  // to the tree's steps.
  std::vector<int> outside(slots * static_cast<std::size_t>(k), 0);
  auto out_at = [&](const NODE* node, int s) -> int& {
    return outside[static_cast<std::size_t>(node->index) * static_cast<std::size_t>(k) +
                   static_cast<std::size_t>(s)];
  };
  out.best_states.assign(slots, 0ULL);
  for (NODE* node : order) {
    if (node != root) {
      NODE* parent = node->anc;
      NODE* fixed = FixedChild(parent);
      NODE* sister = parent->ldesc == node ? parent->rdesc : parent->ldesc;
      for (int s = 0; s < k; ++s) {
        int least = kNever;
        if (node == fixed) {
          least = out_at(parent, s);
        } else {
          for (int t = 0; t < k; ++t) {
            const int rest =
                sister == fixed ? (allows(fixed->index, t) ? 0 : kNever) : through(sister, t);
            least = std::min(least, distance(s, t) + out_at(parent, t) + rest);
          }
        }
        out_at(node, s) = std::min(kNever, least);
      }
    }
    for (int s = 0; s < k; ++s) {
      const int inside = node->tip && node->fixed ? at(node->anc, s) : at(node, s);
      if (inside + out_at(node, s) == out.steps)
        out.best_states[static_cast<std::size_t>(node->index)] |= 1ULL << s;
    }
  }
  out.state[static_cast<std::size_t>(root->index)] = best;
  for (NODE* node : order) {
    if (node->tip) continue;
    const int parent = out.state[static_cast<std::size_t>(node->index)];
    NODE* fixed = FixedChild(node);
    for (NODE* child : {node->ldesc, node->rdesc}) {
      int chosen = parent;
      if (child != fixed) {
        const int least = through(child, parent);
        chosen = -1;
        for (int s = 0; s < k; ++s) {
          if (at(child, s) + distance(parent, s) != least) continue;
          if (chosen < 0 || (accelerate ? distance(parent, s) > distance(parent, chosen)
                                        : distance(parent, s) < distance(parent, chosen)))
            chosen = s;
        }
      }
      out.state[static_cast<std::size_t>(child->index)] = chosen;
    }
  }
  return out;
}
