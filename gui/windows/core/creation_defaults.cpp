/*
 * Keeps one process-wide set of creation settings behind Defaults(), which the setters and getters
 * share; the visual-styles setter also hands its choice to the bound theme function.
 */
#include "gui/windows/core/creation_defaults.h"

#include "gui/windows/core/theme_functions.h"

namespace orv::gui {
namespace {

// Only bits 0 to 7 count: 1 and -1 read as on, 256 (0x100) as off.
bool LowByte(std::int32_t value) { return (static_cast<std::uint32_t>(value) & 0xFF) != 0; }

}  // namespace

CreationDefaults& Defaults() {
    static CreationDefaults defaults;
    return defaults;
}

void ResetCreationDefaults() { Defaults() = CreationDefaults{}; }

void SetCreationHidden(std::int32_t on) { Defaults().hidden = LowByte(on); }
bool GetCreationHidden() { return Defaults().hidden; }
void SetCreationClientSize(std::int32_t on) { Defaults().clientSize = LowByte(on); }
bool GetCreationClientSize() { return Defaults().clientSize; }
void SetCreationCentred(std::int32_t on) { Defaults().centred = LowByte(on); }
bool GetCreationCentred() { return Defaults().centred; }
void SetCreationXP(std::int32_t on) { Defaults().xp = LowByte(on); }
bool GetCreationXP() { return Defaults().xp; }

void SetCreationVisualStyles(std::int32_t value) {
    Defaults().visualStyles = value;
    // Null until BindThemeFunctions has found the function; until then the value is only stored.
    if (auto apply = Themes().SetThemeAppProperties) apply(value != 0 ? 3u : 0u);
}
std::int32_t GetCreationVisualStyles() { return Defaults().visualStyles; }

}  // namespace orv::gui
