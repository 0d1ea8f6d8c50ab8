#pragma once
// The record through which the edit commands of the Ex form exchange values with the program,
// which passes the address of its own instance. Addresses and handles are pointer-sized; the other
// fields are 32-bit, in the record's order.
#include <cstddef>
#include <cstdint>

namespace orv::gui {

struct EditRecord {
    char* textOut;           // a text a command hands out (the program frees it), or null
    std::int32_t start;      // first position
    std::int32_t end;        // end position (excluded); for legal characters the maximum count
    std::int32_t line;       // line; for rules and legal characters the index (low 16 bits)
    std::int32_t flags;      // text-operation or auto-format flags (low 16 bits)
    std::uintptr_t font;     // a font handle
    const char* textIn;      // a zero-terminated text, or null
    std::int32_t character;  // one character (legal characters; low byte)
};

static_assert(offsetof(EditRecord, textOut) == 0);
static_assert(offsetof(EditRecord, start) == 8);
static_assert(offsetof(EditRecord, end) == 12);
static_assert(offsetof(EditRecord, line) == 16);
static_assert(offsetof(EditRecord, flags) == 20);
static_assert(offsetof(EditRecord, font) == 24);
static_assert(offsetof(EditRecord, textIn) == 32);
static_assert(offsetof(EditRecord, character) == 40);
static_assert(sizeof(EditRecord) == 48);

// Text-operation flags (EditReplaceText).
inline constexpr std::uint16_t kEditInsertAtCaret = 0x1;
inline constexpr std::uint16_t kEditInsertAtStart = 0x2;
inline constexpr std::uint16_t kEditOverwriteAtCaret = 0x4;
inline constexpr std::uint16_t kEditOverwriteAtStart = 0x8;
inline constexpr std::uint16_t kEditReplaceRange = 0x10;
inline constexpr std::uint16_t kEditReplaceLine = 0x20;
inline constexpr std::uint16_t kEditReplaceAll = 0x40;
inline constexpr std::uint16_t kEditRestoreSelection = 0x100;

// Auto-format rule flags.
inline constexpr std::uint16_t kRuleIgnoreCase = 0x1;
inline constexpr std::uint16_t kRuleReplaceWord = 0x2;

}  // namespace orv::gui
