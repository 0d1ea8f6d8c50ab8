/*
 * Hands a gadget's text to the program in an engine memory block.
 */
#include "gui/gadgets/hosting/gadget_commands.h"

#include <cstring>

#include "base/engine_memory.h"

namespace orv::gui {

void GiveGadgetText(char** result, const std::string& text) {
    if (result == nullptr) return;
    auto* block = static_cast<char*>(AllocEngineMemory(text.size() + 1));
    if (block != nullptr) {
        // The extra byte stays zero and ends the text: "abc" takes four bytes.
        std::memset(block, 0, text.size() + 1);
        std::memcpy(block, text.data(), text.size());
    }
    *result = block;
}

}  // namespace orv::gui
