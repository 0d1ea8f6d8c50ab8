#pragma once
// The exporter's command calls: the generated cells, and the text results taken as strings.
#include <cstdint>
#include <string>

#include "plugins/binding/plugin_binding.h"

namespace orv::galtry {

class ExporterCalls {
 public:
    ExporterCalls() : cells_(plugin::Commands()) {}

    const client::CommandCells& Cells() const { return cells_; }

    // Text results come back through a character-pointer cell, released by the binding.
    std::string GetEntName(std::uintptr_t entity) const {
        return plugin::TextResult([&](char** out) { cells_.GetEntName(out, entity); });
    }
    std::string Trim(const std::string& text) const {
        return plugin::TextResult([&](char** out) { cells_.Trim(out, plugin::TextArgument(text)); });
    }
    std::string GetTextureFileName(std::uintptr_t texture) const {
        return plugin::TextResult([&](char** out) { cells_.GetTextureFileName(out, texture); });
    }

 private:
    const client::CommandCells& cells_;
};

}  // namespace orv::galtry
