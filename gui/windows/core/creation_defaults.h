#pragma once
// The settings that every window and gadget creation reads. The switches keep one byte (any
// non-zero low byte is on); the visual-styles value is kept whole.
#include <cstdint>

namespace orv::gui {

struct CreationDefaults {
    bool hidden = false;      // new windows are not shown
    bool clientSize = false;  // records give the client area instead of the outer rectangle
    bool centred = true;      // records of MakeWindow2 and the gadget creators centre their window
    bool xp = false;          // new windows have the skin on and no system-menu style
    std::int32_t visualStyles = 1;
};

CreationDefaults& Defaults();

// Puts every setting back to its start value (tests).
void ResetCreationDefaults();

void SetCreationHidden(std::int32_t on);
bool GetCreationHidden();
void SetCreationClientSize(std::int32_t on);
bool GetCreationClientSize();
void SetCreationCentred(std::int32_t on);
bool GetCreationCentred();
void SetCreationXP(std::int32_t on);
bool GetCreationXP();
// Keeps the value and, when the theme library's application-properties function is bound, applies
// it at once: themed frames and controls (3) for non-zero, none (0) for zero.
void SetCreationVisualStyles(std::int32_t value);
std::int32_t GetCreationVisualStyles();

}  // namespace orv::gui
