#pragma once

// The console dialogue of a run: start-up box, file prompt, block scan,
// polymorphism note, confirmation, then the analysis run.

void PrintSplash();
// The stem of an input name: up to, not including, its first '.'.
void MakeStem(const char* name, char* stem, int size);
// Runs the whole program on standard input and output; returns the exit
// status.
int RunMorvaKine();
