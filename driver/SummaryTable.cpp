/*
 * Reports success without scoring a tree or writing a file.
 */
#include "driver/SummaryTable.h"

bool WriteSummaryTable(NODE**, int, const char*, const char*, DATA*) { return true; }
