#include "driver/AnalysisRun.h"

int RunAnalysis(RunRecord&) { return 0; }
