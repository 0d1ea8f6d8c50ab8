#pragma once
// The bytes that D3DX calls hand out (compile messages, materials, adjacency) live in the model
// library's reference-counted XBuffer; this makes one that holds a text and its terminating zero.
#include <cstring>
#include <string>

#include "platform/d3dx9/model/model_functions.h"

namespace orv::platform::d3dx9 {

// Null when the buffer cannot be had.
inline XBuffer* BufferFromText(const std::string& text) {
    XBuffer* buffer = nullptr;
    if (D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), &buffer) != 0 || buffer == nullptr) return nullptr;
    std::memcpy(buffer->GetBufferPointer(), text.c_str(), text.size() + 1);
    return buffer;
}

}  // namespace orv::platform::d3dx9
