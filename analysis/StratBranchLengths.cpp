#include "analysis/StratBranchLengths.h"

#include "data/DATA.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Post-order: the branch above each node runs from its ancestor's date to
// the node's date (a tip's to its last appearance).
void MakeStratBLMachine(NODE* node, DATA* data) {
  if (!node->tip) {
    MakeStratBLMachine(node->ldesc, data);
    MakeStratBLMachine(node->rdesc, data);
  }
  if (node->anc == nullptr) {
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
