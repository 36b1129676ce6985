#include "driver/UserTrees.h"

NODE** usertrees = nullptr;
int n_starttrees = 0;
