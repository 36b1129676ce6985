#include "scoring/TreeBalance.h"
