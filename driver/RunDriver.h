#pragma once

// The console dialogue of a run: start-up box, file prompt, block scan,
// polymorphism note, confirmation, then the analysis run.

#include <fstream>

struct RunRecord;

void PrintSplash();
// The stem of an input name: up to, not including, its first '.'.
void MakeStem(const char* name, char* stem, int size);
// Reads the NEXUS file open in `in` into the run record: `name` becomes
// the input name (the caller keeps it alive for the whole run) and gives the
// stem and the output file names; then the block scan hands every block to
// its reader. False when the run must end at once (a settings block before
// any matrix). A matrix text error ends the run from deep code (RunAbort);
// the record then still owns what was made and frees it when destroyed.
bool ReadNexusFile(std::ifstream& in, char* name, RunRecord& run);
// Runs the whole program on standard input and output; returns the exit
// status.
int RunMorvaKine();
