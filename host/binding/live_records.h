#pragma once
#include <cstdint>

#include "host/binding/handle_type.h"

namespace orv::host {

// The process-wide registry of live records: which (record address, type) pairs currently stand
// for a constructed, unreleased record. Handle checks ask it before anything at the address is
// read, so a released, random or null handle fails a check without touching memory.
// A record with two headers (an entity and its kind, a 3D font and its font) registers twice.
// Safe to use from any thread.
void RegisterLiveRecord(std::uintptr_t record, HandleType type);
void UnregisterLiveRecord(std::uintptr_t record, HandleType type);
bool IsLiveRecord(std::uintptr_t record, HandleType type);

// Number of registered (record, type) pairs.
std::size_t LiveRecordCount();

}  // namespace orv::host
