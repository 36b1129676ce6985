#include "driver/AnalysisRun.h"
