#pragma once
// The engine-wide font list: making, copying and killing fonts, the two default fonts, and the
// font that SetFont records.
#include <cstdint>
#include <string>

#include "gui/fonts/quon_font.h"

namespace orv::gui {

// A new font in the list, or null (nothing left behind) when the system font cannot be made.
CQuonFont* MakeFontObject(const std::string& face, std::int32_t size, std::uint16_t style, std::uint32_t colour);
CQuonFont* CopyFontObject(const CQuonFont* font);  // same name, size, style and colour

// Destroys an unheld font at once; a held one is marked kill pending (ReleaseRef destroys it).
void KillFontObject(CQuonFont* font);

// "Arial" 12 points black, and "Arial" 10 points bold white (captions of skinned windows); null
// outside GUI start-up and shutdown.
void CreateDefaultFonts();
CQuonFont* GetDefaultFont();
CQuonFont* GetDefaultCaptionFont();

// Kills both default fonts, then destroys every font still in the list, held or not.
void FreeAllFonts();

// The font stored by SetFont (no use is kept; nothing reads it for drawing yet).
void SetCurrentFont(CQuonFont* font);
CQuonFont* GetCurrentFont();

// The live font named by the handle, or null.
CQuonFont* FontFromHandle(std::uintptr_t handle);

// How many fonts the list holds (for tests and leak checks).
std::size_t FontCount();

}  // namespace orv::gui
