#pragma once
// Until desktop_present_bench.cpp moves into bench/desktop/: the summary lines under their old name.
#include "bench/support/summary_lines.h"
