#include "search/HeuristicSearchClass.h"
