#include "tree/NODE.h"
