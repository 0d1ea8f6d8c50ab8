#pragma once
// DBO test objects and blocks: a sample object that fills every field the format carries
// (dbo_samples.cpp), a field-by-field comparison (dbo_fixtures.cpp, GoogleTest), and a writer for
// blocks made by hand from the format's tables.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/tolvane/host_records.h"
#include "plugins/tolvane/records.h"

namespace orv::tolvane::tests {

// Owns an object (released with FreeObject).
struct ObjectDeleter {
    void operator()(sObject* object) const { FreeObject(object); }
};
using ObjectPtr = std::unique_ptr<sObject, ObjectDeleter>;

// Every field the format carries set: a root frame with a mesh (vertices, indices, bones, textures,
// a multi-material, the text), a child and its sibling, an animation set of two animations (key
// lists, extra values, a 2 x 3 matrix table on the first) and 5 bytes of custom data.
ObjectPtr MakeSampleObject();

// An object whose root has `count` siblings after it (or, with `children`, a chain of children).
ObjectPtr MakeChainObject(int count, bool children);

// A name buffer's text.
void SetName(char* name, const std::string& text);

// Compares every carried field; a difference fails the calling test with its place.
void ExpectSameObject(const sObject& expected, const sObject& actual);

// A block written by hand.
class BlockWriter {
 public:
    BlockWriter& Dword(std::uint32_t value) { return Bytes(&value, 4); }
    BlockWriter& Float(float value) { return Bytes(&value, 4); }
    BlockWriter& Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return *this;
    }
    BlockWriter& Header(std::uint32_t code, std::uint32_t size) { return Dword(code).Dword(size); }
    BlockWriter& End() { return Header(0, 0); }
    BlockWriter& DwordChunk(std::uint32_t code, std::uint32_t value) { return Header(code, 4).Dword(value); }
    BlockWriter& StringChunk(std::uint32_t code, const std::string& text) {
        Header(code, static_cast<std::uint32_t>(4 + text.size())).Dword(static_cast<std::uint32_t>(text.size()));
        return Bytes(text.data(), text.size());
    }
    // The magic, version and reserved words.
    BlockWriter& Start(std::uint32_t version = 1062, const char* magic = "MAGICDBO") {
        return Dword(static_cast<std::uint32_t>(std::strlen(magic)))
            .Bytes(magic, std::strlen(magic))
            .Dword(version)
            .Dword(0)
            .Dword(0);
    }
    // A chunk whose payload is a nested list: Open writes the header, Close its size.
    BlockWriter& Open(std::uint32_t code) {
        Header(code, 0);
        open_.push_back(bytes_.size());
        return *this;
    }
    BlockWriter& Close() {
        const std::size_t start = open_.back();
        open_.pop_back();
        const auto size = static_cast<std::uint32_t>(bytes_.size() - start);
        std::memcpy(bytes_.data() + start - 4, &size, 4);
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> open_;
};

}  // namespace orv::tolvane::tests
