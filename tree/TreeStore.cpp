#include "tree/TreeStore.h"
