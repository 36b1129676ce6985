#include "scoring/ParsimonyClass.h"
