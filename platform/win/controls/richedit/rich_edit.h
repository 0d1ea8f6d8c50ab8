#pragma once
// The system's rich edit control: a child window of the class "RichEdit20A" that holds a text in
// which every character has a format of its own (face, size, colour, bold, italic, underline,
// strike-out), a selection with a caret at its active end, and a limit on the text's length.
//
// Positions. A position is a byte of the text (UTF-8): the messages count bytes, as the language's
// string commands do, while the keys step over whole characters. A line break is one position and
// is kept and read back as "\n"; "\r\n" and "\r" in a text given to the control become "\n". A
// single-line control keeps only the first line of a text given to it.
//
// Lines. A multi-line control with ES_AUTOHSCROLL keeps each paragraph on one line and scrolls
// sideways to the caret; without it, paragraphs wrap at the client width after the last space
// that fits (a word wider than the client is cut), and each wrapped line counts as a line. The text
// always has at least one line (an empty text, or an empty line after a final break).
//
// Changes. Every change of the text, typed by the user or made by a message (EM_REPLACESEL,
// WM_SETTEXT), sends EN_CHANGE to the parent when the event mask holds ENM_CHANGE; format changes
// send nothing. Text typed or replaced takes the insertion format: the one set by
// EM_SETCHARFORMAT on an empty selection, until the selection moves; else the format of the first
// selected character, or with nothing selected of the character before the caret (the first
// character's at the start, the default format in an empty text). The text limit cuts inserted text at a whole
// character; typing past it is refused.
//
// Input. Printable characters (WM_CHAR, code points sent as UTF-8), Backspace, Enter (multi-line
// with ES_WANTRETURN), Tab (multi-line), Delete; Left, Right, Up, Down, Home, End, Page Up and Page
// Down move the caret, with Shift they extend the selection. A left press places the caret (Shift:
// extends), a drag selects. A read-only control (ES_READONLY) takes no typing; a disabled one no
// input at all. A password control (ES_PASSWORD) shows one '*' per character.
//
// Look: the background colour (the window colour until EM_SETBKGNDCOLOR), text through FreeType in
// each character's format (code points past Latin-1 are shown as '?'), the selection in the
// highlight colours while the control has the focus or has ES_NOHIDESEL, a one-pixel caret while
// it has the focus; the standard scroll bars of WS_VSCROLL and WS_HSCROLL follow the first visible
// line and the sideways scroll, and their requests and the wheel scroll the text.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kRichEditClass = "RichEdit20A";

// Edit styles.
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

// Edit messages.
inline constexpr UINT EM_GETSEL = 0x00B0;        // wParam, lParam: DWORD* start and end (may be null)
inline constexpr UINT EM_SETSEL = 0x00B1;        // wParam start, lParam end (-1 end: the text's end)
inline constexpr UINT EM_LINESCROLL = 0x00B6;    // wParam: pixels sideways, lParam: lines
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;  // the number of lines (at least 1)
inline constexpr UINT EM_LINEINDEX = 0x00BB;     // wParam: line (-1: the caret's); its first position or -1
inline constexpr UINT EM_LINELENGTH = 0x00C1;    // wParam: a position; the length of its line without break
inline constexpr UINT EM_REPLACESEL = 0x00C2;    // lParam: text; replaces the selection
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;  // wParam: position (-1: the selection's start)
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_EXGETSEL = 0x0400 + 52;        // lParam: CHARRANGE*
inline constexpr UINT EM_EXLIMITTEXT = 0x0400 + 53;     // lParam: the limit in bytes (0: the default)
inline constexpr UINT EM_EXLINEFROMCHAR = 0x0400 + 54;  // lParam: position (-1: the selection's start)
inline constexpr UINT EM_EXSETSEL = 0x0400 + 55;        // lParam: CHARRANGE*; the new selection's end
inline constexpr UINT EM_GETCHARFORMAT = 0x0400 + 58;   // wParam SCF_SELECTION or SCF_DEFAULT, lParam CHARFORMAT*
inline constexpr UINT EM_GETEVENTMASK = 0x0400 + 59;
inline constexpr UINT EM_GETSELTEXT = 0x0400 + 62;     // lParam: a buffer for the selection and its zero
inline constexpr UINT EM_SETCHARFORMAT = 0x0400 + 68;  // wParam SCF_*, lParam CHARFORMAT*; nonzero when applied
inline constexpr UINT EM_SETEVENTMASK = 0x0400 + 69;   // lParam: the mask; the previous mask
inline constexpr UINT EM_GETTEXTRANGE = 0x0400 + 75;   // lParam: TEXTRANGE*; bytes copied
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// EM_SETBKGNDCOLOR (platform/win/messages/control_messages.h): wParam nonzero: the window colour,
// else lParam; the previous colour.

// The default text limit in bytes.
inline constexpr LONG kRichEditDefaultLimit = 32767;

// The event mask.
inline constexpr DWORD ENM_CHANGE = 0x00000001;

// EM_SETCHARFORMAT's and EM_GETCHARFORMAT's wParam.
inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;

// CHARFORMAT's mask and effects.
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_ALL =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
inline constexpr DWORD CFE_BOLD = 0x0001;
inline constexpr DWORD CFE_ITALIC = 0x0002;
inline constexpr DWORD CFE_UNDERLINE = 0x0004;
inline constexpr DWORD CFE_STRIKEOUT = 0x0008;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;  // the window text colour instead of crTextColor

// A character format, 60 bytes: what the mask names is read or written. yHeight is the character
// height in twips (1/1440 inch).
struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};
static_assert(sizeof(CHARFORMAT) == 60, "the character format record is 60 bytes");

// A range of positions, end excluded.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// EM_GETTEXTRANGE: the range (cpMax -1: to the end) and a buffer the caller made large enough for
// the range and a zero; the control writes no more than the range holds.
struct TEXTRANGE {
    CHARRANGE chrg;
    char* lpstrText;
};

}  // namespace orv::platform::win
