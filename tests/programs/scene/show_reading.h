#pragma once
// How the scene and math programs report: one message box per reading, "label x y z extra", with
// the program's caption, which the tests read back line by line.
#include <cstdio>

#include "programs/toolkit/program.h"

namespace orv::test_programs {

inline void ShowReading(const char* caption, const char* label, float x, float y, float z, int extra, int digits) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %.*f %.*f %.*f %d", label, digits, x, digits, y, digits, z, extra);
    program::Commands().Notice(text, 1, 2, 0, caption);
}

}  // namespace orv::test_programs
