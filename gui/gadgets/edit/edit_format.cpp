/*
 * Turns fonts into rich-edit character formats and keeps an edit's lists of auto-format rules and
 * legal characters. A font goes through MakeCharFormatFromFont, and the result is either put on a
 * range by way of the selection or made the control's default, whose copy in the edit a later
 * range change puts back for typing. Rules take their fonts from a cache on the edit, so rules
 * with like fonts share one object. Entries are addressed by their place in the list, so killing
 * one moves the later ones down by one.
 */
#include "gui/gadgets/edit/edit_format.h"

#include <cstring>
#include <memory>
#include <new>

#include "gui/fonts/font_list.h"
#include "gui/fonts/quon_font.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"
#include "platform/gdi/text.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

template <class Entry>
Entry* EntryAt(IntrusiveList<Entry>& list, std::int32_t index) {
    // The cut to 16 bits makes 65538 find entry 2 and -1 look for entry 65535; a list that ends
    // sooner gives null.
    auto wanted = static_cast<std::uint16_t>(index);
    for (auto* node = list.first; node != nullptr; node = node->next, --wanted)
        if (wanted == 0) return node->owner;
    return nullptr;
}

// The cached font like the given one (same face, size, style and colour), made and appended when
// none is; null when it cannot be made.
CQuonFont* CachedFont(CQuonEdit& edit, const CQuonFont& like) {
    for (auto* node = edit.fontCache.first; node != nullptr; node = node->next) {
        CQuonFont* font = node->owner->font;
        if (font->name == like.name && font->size == like.size && font->style == like.style &&
            font->colour == like.colour)
            return font;
    }
    auto* entry = new (std::nothrow) AutoFormatFontEntry;
    if (entry == nullptr) return nullptr;
    entry->font = MakeFontObject(like.name, like.size, static_cast<std::uint16_t>(like.style & 0xF), like.colour);
    // An entry is linked only once it has a font, because the loop above reads the font of each
    // entry without a null check.
    if (entry->font == nullptr) {
        delete entry;
        return nullptr;
    }
    // This reference belongs to the cache entry. Rules store the bare pointer and take none, so
    // they rely on the entry staying in the cache.
    entry->font->AddRef();
    AppendListNode(edit.fontCache, entry->node, entry);
    return entry->font;
}

}  // namespace

bool MakeCharFormatFromFont(const CQuonFont* font, win::CHARFORMAT& format) {
    win::LOGFONT logFont{};
    if (font == nullptr || win::GetObjectFont(font->systemFont, &logFont) == 0) return false;
    win::CHARFORMAT made{};
    made.cbSize = sizeof made;
    made.dwMask = win::CFM_FACE | win::CFM_SIZE | win::CFM_COLOR | win::CFM_BOLD;
    // Bold is in the mask either way, so a font of another weight clears bold from the text;
    // italic, underline and strike-out already there stay when the font lacks them.
    if (logFont.lfWeight == win::FW_BOLD) made.dwEffects |= win::CFE_BOLD;
    if (logFont.lfItalic) {
        made.dwMask |= win::CFM_ITALIC;
        made.dwEffects |= win::CFE_ITALIC;
    }
    if (logFont.lfUnderline) {
        made.dwMask |= win::CFM_UNDERLINE;
        made.dwEffects |= win::CFE_UNDERLINE;
    }
    if (logFont.lfStrikeOut) {
        made.dwMask |= win::CFM_STRIKEOUT;
        made.dwEffects |= win::CFE_STRIKEOUT;
    }
    // A logical height of -16 gives 160. The product is formed in 64 bits, so it cannot overflow
    // before the cast.
    made.yHeight = static_cast<win::LONG>(-10LL * logFont.lfHeight);
    made.crTextColor = font->colour;
    // The last byte is left out of the copy and stays zero from the initialisation, so the name is
    // terminated even when it fills the array.
    std::memcpy(made.szFaceName, logFont.lfFaceName, sizeof made.szFaceName - 1);
    format = made;
    return true;
}

void ApplyEditRangeFont(CQuonEdit& edit, const EditRecord& record) {
    win::CHARFORMAT format{};
    if (!MakeCharFormatFromFont(FontFromHandle(record.font), format)) return;
    win::CHARFORMAT before{};
    // Read before the selection moves, because it is the typing format to fall back on when the
    // edit has no default copy.
    edit.GetSelectionCharFormat(before);
    std::int32_t s0 = 0;
    std::int32_t e0 = 0;
    GetEditSelection(edit, s0, e0);
    const win::HWND hwnd = edit.GetSafeHwnd();
    // Redrawing is off while the selection jumps to the range and back, so the steps between do
    // not show.
    win::SendMessage(hwnd, win::WM_SETREDRAW, 0, 0);
    SetEditSelection(edit, record.start, record.end);
    edit.SetSelectionCharFormat(format);
    // With the selection collapsed to a caret, the next format applies to text typed there and
    // leaves existing text alone.
    SetEditSelection(edit, s0, s0);
    win::CHARFORMAT typing = edit.defaultFormat != nullptr ? *edit.defaultFormat : before;
    edit.SetSelectionCharFormat(typing);
    SetEditSelection(edit, s0, e0);
    win::SendMessage(hwnd, win::WM_SETREDRAW, 1, 0);
    // Switching redraw back on does not repaint what changed meanwhile, so the client area is
    // invalidated by hand.
    win::RECT client{};
    win::GetClientRect(hwnd, &client);
    client.right -= 1;
    client.bottom -= 1;
    win::InvalidateRect(hwnd, &client, 1);
}

void SetEditDefaultFontCore(CQuonEdit& edit, const CQuonFont* font) {
    win::CHARFORMAT format{};
    // A font that gives no format leaves both the control's default and the edit's copy as they
    // were.
    if (!MakeCharFormatFromFont(font, format)) return;
    edit.SetDefaultCharFormat(format);
    edit.defaultFormat = std::make_unique<win::CHARFORMAT>(format);
}

std::uint16_t MakeEditAutoFormatCore(CQuonEdit& edit, const EditRecord& record) {
    const CQuonFont* like = FontFromHandle(record.font);
    if (like == nullptr || record.textIn == nullptr) return 0;
    CQuonFont* font = CachedFont(edit, *like);
    if (font == nullptr) return 0;
    auto rule = std::make_unique<AutoFormatRule>();
    const std::size_t length = std::strlen(record.textIn);
    rule->text = new char[length + 1];
    std::memcpy(rule->text, record.textIn, length + 1);
    rule->font = font;
    // Other bits are dropped: flags of 0x7 are stored as 0x3.
    rule->flags = static_cast<std::uint16_t>(record.flags & (kRuleIgnoreCase | kRuleReplaceWord));
    // From here the list holds the rule, and KillEditRule frees it together with its text.
    AutoFormatRule* made = rule.release();
    AppendListNode(edit.rules, made->node, made);
    // The new count, so the first rule returns 1 although its index is 0; AddEditLegal returns the
    // index itself.
    return ++edit.ruleCount;
}

std::uint16_t AddEditLegal(CQuonEdit& edit, unsigned char character, std::uint16_t maximum) {
    auto* entry = new LegalCharEntry;
    entry->character = character;
    entry->maximum = maximum;
    AppendListNode(edit.legalChars, entry->node, entry);
    return edit.legalCount++;
}

AutoFormatRule* EditRuleAt(CQuonEdit& edit, std::int32_t index) { return EntryAt<AutoFormatRule>(edit.rules, index); }

LegalCharEntry* EditLegalAt(CQuonEdit& edit, std::int32_t index) {
    return EntryAt<LegalCharEntry>(edit.legalChars, index);
}

void KillEditRule(CQuonEdit& edit, std::int32_t index) {
    AutoFormatRule* rule = EditRuleAt(edit, index);
    if (rule == nullptr) return;
    // The node is a member of the rule, so it must leave the list before the rule is freed.
    UnlinkListNode(edit.rules, &rule->node, false);
    delete[] rule->text;
    delete rule;
    --edit.ruleCount;
}

void KillEditLegalEntry(CQuonEdit& edit, std::int32_t index) {
    LegalCharEntry* entry = EditLegalAt(edit, index);
    if (entry == nullptr) return;
    UnlinkListNode(edit.legalChars, &entry->node, false);
    delete entry;
    --edit.legalCount;
}

}  // namespace orv::gui
