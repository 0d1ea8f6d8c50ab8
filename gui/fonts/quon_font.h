#pragma once
// The runtime's font object: a system point font made from a face name, a size in points, style
// bits and the colour that holders draw text in. Holders (window titles, menu skins, text draw
// items, gadgets, 3D text) count their uses; a kill while the font is held waits for the last
// release. A 3D font derives from it and points `glyphTable` at itself.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/gdi/gdi_types.h"

namespace orv::gui {

inline constexpr std::uint16_t kFontBold = 0x1;
inline constexpr std::uint16_t kFontItalic = 0x2;
inline constexpr std::uint16_t kFontUnderline = 0x4;
inline constexpr std::uint16_t kFontStrikeOut = 0x8;
inline constexpr std::uint16_t kFontKillPending = 0x10;

// The longest face name the system font takes; longer names are cut.
inline constexpr std::size_t kFaceNameLimit = 30;

struct CQuonFont {
    // Joins the engine-wide font list with no system font yet.
    CQuonFont();
    // The same for a kind of font that derives from this one and carries its own handle type.
    explicit CQuonFont(host::HandleType tag);
    // Leaves the font list and deletes the system font.
    virtual ~CQuonFont();
    CQuonFont(const CQuonFont&) = delete;
    CQuonFont& operator=(const CQuonFont&) = delete;

    // Makes the system font: face cut to 30 characters, height size x 10 tenths of a point on the
    // screen, weight 700 for kFontBold else 400, italic, underline and strike-out from the style.
    // Keeps face, size, style and colour. True when the system font was made.
    bool CreatePointFont(const std::string& face, std::int32_t pointSize, std::uint16_t fontStyle,
                         std::uint32_t fontColour);

    void AddRef() { ++useCount; }
    // One use fewer; a font whose kill is pending is destroyed at its last release.
    static void ReleaseRef(CQuonFont* font);

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

    platform::win::HFONT systemFont = nullptr;
    host::ObjectHeader header{host::HandleType::Font, this};
    ListNode<CQuonFont> fontListNode;
    std::string name;
    std::int32_t size = 0;
    std::uint16_t style = 0;
    std::int32_t useCount = 0;
    std::uint32_t colour = 0;  // COLORREF, 0x00BBGGRR
    void* glyphTable = nullptr;
};

}  // namespace orv::gui
