#pragma once
// What the common dialogs keep for the whole run: the colour dialog's last outcome, the default
// titles and first-use flags of the open, save and folder boxes, and the font dialog's last answer.
#include <cstdint>
#include <string>

namespace orv::gui {

struct FontDialogResult {
    bool ok = false;
    std::string face;
    std::string style;
    std::int32_t tenths = 0;  // size in tenths of a point
    std::uint32_t colour = 0;
    std::int32_t weight = 0;
    bool strikeOut = false;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

struct DialogState {
    bool colorSucceeded = false;
    std::string openTitle = "Open";
    std::string saveTitle = "Save As";
    std::string folderTitle = "Select Folder";
    bool openFirstUse = true;
    bool saveFirstUse = true;
    FontDialogResult font;
};

DialogState& Dialogs();
// Everything back to its start values (tests).
void ResetDialogState();

// The filter up to and including its first "||"; empty when it has none.
std::string TrimDialogFilter(const std::string& filter);

// The process's current directory; empty when it cannot be read.
std::string GetCurrentDirString();

}  // namespace orv::gui
