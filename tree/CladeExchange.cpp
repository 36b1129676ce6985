#include "tree/CladeExchange.h"

#include <cstddef>
#include <unordered_map>

#include "tree/CladeBits.h"
#include "tree/TreeStore.h"

namespace {

// The clade of every slot below node (node included), post-order, left
// first; order receives the internal slots in that order.
void CladesBelow(NODE* node, std::vector<CladeBits>& clades, std::vector<int>& order) {
  CladeBits& here = clades[static_cast<std::size_t>(node->index)];
  if (node->tip) {
    here.Add(node->index);
    return;
  }
  CladesBelow(node->ldesc, clades, order);
  CladesBelow(node->rdesc, clades, order);
  here.Join(clades[static_cast<std::size_t>(node->ldesc->index)]);
  here.Join(clades[static_cast<std::size_t>(node->rdesc->index)]);
  order.push_back(node->index);
}

// The internal nodes below node (node included) in pre-order, left first.
void InternalPreorder(NODE* node, std::vector<NODE*>& out) {
  if (node->tip) return;
  out.push_back(node);
  InternalPreorder(node->ldesc, out);
  InternalPreorder(node->rdesc, out);
}

}  // namespace

std::vector<CladePair> ExchangeableClades(NODE* recipient, NODE* donor, int* ntaxa) {
  const int n = *ntaxa;
  const std::size_t slots = 2 * static_cast<std::size_t>(n);
  std::vector<CladeBits> rclades(slots, CladeBits(n));
  std::vector<CladeBits> dclades(slots, CladeBits(n));
  std::vector<int> rorder;
  std::vector<int> dorder;
  CladesBelow(GetRoot(recipient, ntaxa), rclades, rorder);
  CladesBelow(GetRoot(donor, ntaxa), dclades, dorder);

  // The recipient's clades by hash; equal clades meet in one bucket.
  std::unordered_multimap<std::size_t, int> held;
  for (int slot : rorder) held.emplace(rclades[static_cast<std::size_t>(slot)].Hash(), slot);
  auto slot_in_recipient = [&](const CladeBits& c) {
    auto range = held.equal_range(c.Hash());
    for (auto it = range.first; it != range.second; ++it)
      if (rclades[static_cast<std::size_t>(it->second)] == c) return it->second;
    return 0;
  };

  // same[y]: every clade below donor slot y (y included) is a clade of the
  // recipient too, so the recipient holds the same subtree (a rooted tree
  // is known by its clades). Tips always agree.
  std::vector<char> same(slots, 1);
  std::vector<CladePair> pairs;
  for (int y : dorder) {
    NODE* d = &donor[y];
    const int x = slot_in_recipient(dclades[static_cast<std::size_t>(y)]);
    const bool below_same = same[static_cast<std::size_t>(d->ldesc->index)] != 0 &&
                            same[static_cast<std::size_t>(d->rdesc->index)] != 0;
    same[static_cast<std::size_t>(y)] = x != 0 && below_same ? 1 : 0;
    const int size = dclades[static_cast<std::size_t>(y)].Size();
    if (x != 0 && !below_same && size >= 3 && size <= n - 2) pairs.push_back({x, y});
  }
  return pairs;
}

void ExchangeClade(NODE* recipient, int x, NODE* donor, int y, int* ntaxa) {
  NODE* root = GetRoot(recipient, ntaxa);
  std::vector<NODE*> rnodes;
  std::vector<NODE*> dnodes;
  InternalPreorder(&recipient[x], rnodes);
  InternalPreorder(&donor[y], dnodes);
  // Equal taxa give equal counts of internal nodes; anything else is left
  // as it is.
  if (rnodes.size() != dnodes.size()) return;
  std::vector<int> slot_of(2 * static_cast<std::size_t>(*ntaxa), 0);
  for (std::size_t i = 0; i < dnodes.size(); ++i)
    slot_of[static_cast<std::size_t>(dnodes[i]->index)] = rnodes[i]->index;
  auto mapped = [&](NODE* d) {
    return d->tip ? &recipient[d->index] : &recipient[slot_of[static_cast<std::size_t>(d->index)]];
  };
  for (std::size_t i = 0; i < dnodes.size(); ++i) {
    rnodes[i]->ldesc = mapped(dnodes[i]->ldesc);
    rnodes[i]->rdesc = mapped(dnodes[i]->rdesc);
    if (dnodes[i]->ldesc->tip) rnodes[i]->ldesc->Unfix();
    if (dnodes[i]->rdesc->tip) rnodes[i]->rdesc->Unfix();
  }
  GetAncs(root);
}
