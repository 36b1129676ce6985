#include "search/AdditionSequence.h"
