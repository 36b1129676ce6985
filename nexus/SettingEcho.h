#pragma once

#include <string>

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
// SWAP: 'T' (or 't') for TBR, 'S' (or 's') for SPR; any other letter is
// reported and the usual swap kept.
void SetSwapMovesEchoed(HeuristicSearchClass* search, char letter);
// HITS: k of at least 1; 0 or less is reported and the setting kept.
void SetHitsEchoed(HeuristicSearchClass* search, int k);
// RATCHET: n of at least 0 (0 turns it off); below 0 is reported and the
// setting kept.
void SetRatchetEchoed(HeuristicSearchClass* search, int n);
// FUSE: tree fusing on (the command takes no value).
void SetFuseEchoed(HeuristicSearchClass* search);
// The line that opens an outgroup list.
void EchoOutgroupStart();
// One outgroup name: the taxon it stands for (found by lookup, see
// nexus/OutgroupNames.h: a label as the rows gave it, quotes included, or
// a taxon number) joins the outgroup and its label is echoed, or the name
// is reported as not found. One lookup serves every name of a list.
void AddOutgroupNameEchoed(const char* name, OutgroupLookup& lookup, DATA* data,
                           HeuristicSearchClass* search);

// The settings in force for the search, as the MORVAKINE commands that set
// them ("MAXTREES=100; SEARCHREPS=10; ANCREPS=1; ANCTYPE=heuristic;
// DEBT=heuristic", then CHANNEL, OUTGROUP and STARTTREES where set; the
// seed apart), whether the block, the command line or the defaults gave
// them: what a result file records of how it was made.
std::string SettingsInForce(HeuristicSearchClass& search, const DATA& data);
