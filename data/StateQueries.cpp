#include "data/DATA.h"
