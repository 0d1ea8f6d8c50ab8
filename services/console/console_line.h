#pragma once
// The line that the console's line input edits on one row: typed characters are added at the end
// and shown, Backspace takes the last one back and blanks it, and Enter completes the line. Keys
// without a character add nothing, and Backspace at the start of the line does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/terminal_keys.h"

namespace orv::services::console {

class ConsoleLineEdit {
 public:
    // Applies the key; `shown` gets the bytes that show the change on the terminal. True when the
    // key completed the line.
    bool Apply(const platform::console::TerminalKey& key, std::string& shown);
    const std::string& Text() const { return text_; }

 private:
    std::string text_;
    std::vector<std::uint8_t> lengths_;  // the byte length of each character of the text
};

}  // namespace orv::services::console
