#include "services/console/console_line.h"

namespace orv::services::console {

using platform::console::KeyKind;

bool ConsoleLineEdit::Apply(const platform::console::TerminalKey& key, std::string& shown) {
    shown.clear();
    switch (key.kind) {
        case KeyKind::kEnter:
            return true;
        case KeyKind::kBackspace:
            if (!lengths_.empty()) {
                text_.erase(text_.size() - lengths_.back());
                lengths_.pop_back();
                shown = "\b \b";  // back one column, blank it, and stay there
            }
            return false;
        case KeyKind::kCharacter:
            if (key.character.empty()) return false;
            text_ += key.character;
            lengths_.push_back(static_cast<std::uint8_t>(key.character.size()));
            // A tab takes one column like every other character, so that Backspace blanks it.
            shown = key.character == "\t" ? std::string(" ") : key.character;
            return false;
        case KeyKind::kNoCharacter:
            return false;
    }
    return false;
}

}  // namespace orv::services::console
