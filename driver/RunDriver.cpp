/*
 * Returns exit status 0 at once, reading and printing nothing.
 */
#include "driver/RunDriver.h"

int RunMorvaKine() { return 0; }
