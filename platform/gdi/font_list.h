#pragma once
// The scalable fonts installed, as fontconfig lists them: one entry per family and style.
#include <string>
#include <vector>

namespace orv::platform::win {

struct InstalledFontStyle {
    std::string family;  // the family's first name
    std::string style;   // the style's first name ("Regular", "Bold Italic", ...)
    int weight = 400;    // 100 to 900, as a logical font's weight
    bool italic = false;
};

// Sorted by family, then weight, then upright before italic, then style; empty when fontconfig
// cannot be loaded.
std::vector<InstalledFontStyle> ListInstalledFontStyles();

}  // namespace orv::platform::win
