#pragma once
// The header that every engine record carries: its type tag and its own address, registered as live
// while the record stands.
#include <cstdint>

#include "host/binding/handle_type.h"

namespace orv::host {

// The two words that every engine record carries: its type tag and its own address, which is the
// handle the program holds. Constructing a header registers the record as live; releasing it
// (or destroying it) clears both words and unregisters it. Headers are not copied with their
// record: a copy is a different record and must make its own header.
class ObjectHeader {
 public:
    ObjectHeader(HandleType tag, void* record);
    ~ObjectHeader();
    ObjectHeader(const ObjectHeader&) = delete;
    ObjectHeader& operator=(const ObjectHeader&) = delete;

    // Ends the record's life as a handle: tag 0, self null, no longer live. Idempotent.
    void Release();

    HandleType tag() const { return tag_; }
    std::uintptr_t self() const { return self_; }

 private:
    HandleType tag_;
    std::uintptr_t self_;
};

}  // namespace orv::host
