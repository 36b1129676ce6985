#pragma once

class DATA;
class HeuristicSearchClass;
class OutgroupLookup;

// The search settings that both the MORVAKINE block and the command line
// give: each passes the value to the search object's setter and prints the
// block's echo line for it, so either way of setting them reads the same.
void SetMaxTreesEchoed(HeuristicSearchClass* search, int n);
void SetSearchRepsEchoed(HeuristicSearchClass* search, int n);
void SetAncTypeEchoed(HeuristicSearchClass* search, bool heuristic);
void SetSeedEchoed(HeuristicSearchClass* search, int n);
// The line that opens an outgroup list.
void EchoOutgroupStart();
// One outgroup name: the taxon it stands for (found by lookup, see
// nexus/OutgroupNames.h: a label as the rows gave it, quotes included, or
// a taxon number) joins the outgroup and its label is echoed, or the name
// is reported as not found. One lookup serves every name of a list.
void AddOutgroupNameEchoed(const char* name, OutgroupLookup& lookup, DATA* data,
                           HeuristicSearchClass* search);
