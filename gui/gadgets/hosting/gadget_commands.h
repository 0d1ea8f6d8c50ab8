#pragma once
// What the gadget commands share.
#include <cstdint>
#include <string>

namespace orv::gui {

// A program function a gadget calls with its host window's handle.
using GadgetCallback = void (*)(std::uintptr_t host);

// Writes a new text through the text result: a zero-filled block of the text's length plus one from
// the engine's allocator with the text copied in; null when the block cannot be had.
void GiveGadgetText(char** result, const std::string& text);

}  // namespace orv::gui
