/*
 * Holds the one state object the common dialogs share, with helpers for filters and the current
 * directory.
 */
#include "gui/dialogs/dialog_state.h"

#include "services/files/directory.h"

namespace orv::gui {

DialogState& Dialogs() {
    static DialogState state;
    return state;
}

// Assigns into the existing object, so references obtained from Dialogs() stay valid.
void ResetDialogState() { Dialogs() = DialogState{}; }

std::string TrimDialogFilter(const std::string& filter) {
    const std::size_t bars = filter.find("||");
    // The 2 keeps both bars: "a|*.a||x" becomes "a|*.a||".
    return bars == std::string::npos ? std::string() : filter.substr(0, bars + 2);
}

std::string GetCurrentDirString() {
    std::string path;
    if (!services::QueryCurrentDirectory(path)) path.clear();
    return path;
}

}  // namespace orv::gui
