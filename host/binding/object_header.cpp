/*
 * Registers a record as live at construction and unregisters it once, before clearing the two
 * words that identify it; a zero self_ makes later releases do nothing.
 */
#include "host/binding/object_header.h"

#include "host/binding/live_records.h"

namespace orv::host {

ObjectHeader::ObjectHeader(HandleType tag, void* record) : tag_(tag), self_(reinterpret_cast<std::uintptr_t>(record)) {
    RegisterLiveRecord(self_, tag_);
}

ObjectHeader::~ObjectHeader() { Release(); }

void ObjectHeader::Release() {
    if (self_ == 0) return;
    UnregisterLiveRecord(self_, tag_);
    tag_ = HandleType::None;
    self_ = 0;
}

}  // namespace orv::host
