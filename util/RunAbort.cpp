/*
 * Turns an exit status into a thrown RunAbort, never returning normally.
 */
#include "util/RunAbort.h"

void EndRun(int status) { throw RunAbort{status}; }
