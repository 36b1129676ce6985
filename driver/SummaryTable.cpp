#include "driver/SummaryTable.h"
