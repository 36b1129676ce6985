#include "analysis/StratBranchLengths.h"

#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Post-order: the branch above each node runs from its ancestor's date to
// the node's date (a tip's to its last appearance). An ancestor (a fixed
// tip) is the node itself, so its branch has no length.
void MakeStratBLMachine(NODE* node, DATA* data) {
  if (!node->tip) {
    MakeStratBLMachine(node->ldesc, data);
    MakeStratBLMachine(node->rdesc, data);
  }
  if (node->anc == nullptr || (node->tip && node->fixed)) {
    node->bl = 0.0f;
    return;
  }
  const int start = *data->GetFInt(node->anc);
  const int end = node->tip ? *data->GetLInt(node) : *data->GetFInt(node);
  if (start < 0 || end < 0)
    node->bl = 0.0f;
  else
    node->bl = static_cast<float>(end) - static_cast<float>(start);
}

}  // namespace

void MakeStratBL(NODE* tree, DATA* data) {
  MakeStratBLMachine(GetRoot(tree, data->GetNTaxa()), data);
}

int DateStratBL(NODE* tree, DATA* data) {
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (root == nullptr || !data->HasStratRanges()) return -1;
  // A tree of one taxon is that taxon, standing at its last appearance.
  if (root->tip) {
    root->bl = 0.0f;
    return *data->GetLInt(root);
  }
  ParsimonyClass parsimony;
  parsimony.DateTree(root, data);
  MakeStratBLMachine(root, data);
  return *data->GetFInt(root);
}
