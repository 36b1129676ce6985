/*
 * Keeps a copy of a dated tree's intervals, links and per-node charges, so that its strat debt can
 * be corrected one node at a time instead of being summed afresh. Make fills the copy from the
 * rows of data, Recharge works from that copy alone, and PutDates writes the internal nodes' dates
 * back. Neither of the latter two compares the copy with data; that test is left to Holds.
 */
#include "scoring/KeptStratCharges.h"

#include <algorithm>

#include "data/DATA.h"
#include "scoring/PassKernels.h"

bool KeptStratCharges::Holds(const DATA* data) const {
  if (!made_ || !data->has_strat || data->GetStratChr() != strat_chr_ ||
      *data->GetNTaxa() != ntaxa_ || data->GetFInt(0) == nullptr || data->GetLInt(0) == nullptr)
    return false;
  const float w = *data->GetChrWeight(strat_chr_);
  // Written as a negated equality so that a NaN weight, which equals nothing, counts as changed.
  if (!(w == weight_)) return false;
  const int* fa = data->GetFInt(0);
  const int* la = data->GetLInt(0);
  // The kept vectors start at taxon 1, so taxon t is compared with entry t-1.
  return std::equal(fa + 1, fa + ntaxa_ + 1, taxa_first_.begin()) &&
         std::equal(la + 1, la + ntaxa_ + 1, taxa_last_.begin());
}

void KeptStratCharges::Make(const DATA* data, const std::vector<int>& order,
                            const std::vector<int>& ldesc, const std::vector<int>& rdesc,
                            const std::vector<unsigned char>& side, bool undated) {
  // Cleared first, so that an early return leaves no earlier tree's charges held.
  made_ = false;
  if (!data->has_strat || data->GetStratChr() <= 0 || data->GetFInt(0) == nullptr ||
      data->GetLInt(0) == nullptr)
    return;
  ntaxa_ = *data->GetNTaxa();
  strat_chr_ = data->GetStratChr();
  weight_ = *data->GetChrWeight(strat_chr_);
  undated_ = undated;
  const int* fa = data->GetFInt(0);
  const int* la = data->GetLInt(0);
  taxa_first_.assign(fa + 1, fa + ntaxa_ + 1);
  taxa_last_.assign(la + 1, la + ntaxa_ + 1);
  const size_t nodes = 2 * static_cast<size_t>(ntaxa_);
  first_.assign(nodes, -1);
  last_.assign(nodes, -1);
  ldesc_.assign(nodes, 0);
  rdesc_.assign(nodes, 0);
  charge_.assign(nodes, 0);
  std::copy(fa + 1, fa + ntaxa_ + 1, first_.begin() + 1);
  std::copy(la + 1, la + ntaxa_ + 1, last_.begin() + 1);
  internal_ = order;
  for (int x : order) {
    first_[x] = fa[x];
    last_[x] = la[x];
    ldesc_[x] = ldesc[x];
    rdesc_[x] = rdesc[x];
  }
  total_ = 0;
  for (int x : order) {
    charge_[x] = Charge(x, side[x]);
    total_ += charge_[x];
  }
  made_ = true;
}

// The charge as DoStratDebtInt adds it for the node, from 0: whole
// numbers where the caller uses the total (see the header), so the float
// converts exactly.
int64_t KeptStratCharges::Charge(int x, int side) const {
  const int l = ldesc_[x];
  const int r = rdesc_[x];
  float c = 0.0f;
  scoring_kernels::StratChargeAtNode(first_[x], first_[l], last_[l], first_[r], last_[r], side,
                                     weight_, c);
  return static_cast<int64_t>(c);
}

void KeptStratCharges::Recharge(int x, int side) {
  if (!made_) return;
  const int64_t c = Charge(x, side);
  // Only the difference is added: with a total of 12, a charge going from 3 to 5 gives 14. The old
  // charge must still be in place here.
  total_ += c - charge_[x];
  charge_[x] = c;
}

void KeptStratCharges::PutDates(DATA* data) const {
  int* fa = data->GetFInt(0);
  // A tree of every taxon has its n-1 internal nodes in slots n+1..2n-1.
  if (static_cast<int>(internal_.size()) == ntaxa_ - 1) {
    std::copy(first_.begin() + ntaxa_ + 1, first_.begin() + 2 * ntaxa_, fa + ntaxa_ + 1);
    return;
  }
  // With fewer taxa in the tree, the slots of nodes outside it keep what they hold.
  for (int x : internal_) fa[x] = first_[x];
}
