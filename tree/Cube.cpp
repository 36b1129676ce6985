#include "tree/Cube.h"
