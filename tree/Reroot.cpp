#include "tree/Reroot.h"
