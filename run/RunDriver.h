#pragma once

// The console dialogue of a run: start-up box, file prompt, block scan,
// polymorphism note, confirmation, then the analysis run.

#include <fstream>

struct CommandLineOptions;
struct RunRecord;

void PrintSplash();
// The stem of an input name: up to, not including, the first '.' of its
// base name (the part after the last '/') after that name's first
// character; the whole name when there is none. Cut to size-1 characters.
void MakeStem(const char* name, char* stem, int size);
// Reads the NEXUS file open in `in` into the run record: `name` becomes
// the input name (the caller keeps it alive for the whole run) and gives the
// stem and the output file names; then the block scan hands every block to
// its reader. False when the run must end at once (a settings block before
// any matrix, an input file that is also a result file of the run). A
// matrix text error ends the run from deep code (RunAbort); the record then
// still owns what was made and frees it when destroyed.
bool ReadNexusFile(std::ifstream& in, char* name, RunRecord& run);
// Runs the whole program on standard input and output; returns the exit
// status. With options (a run started with a file argument) the file is
// read without the prompt and searched without the confirmation.
int RunMorvaKine(const CommandLineOptions* options = nullptr);
