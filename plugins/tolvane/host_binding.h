#pragma once
// Tolvane's binding to its host: the kept core data block, the host functions looked up by their
// decorated names in the host's modules (dlsym on the module handles the core data holds), the
// kept Direct3D device, and the growth of the host's text table.
#include <cstdint>

#include "plugins/tolvane/host_records.h"

namespace orv::tolvane {

enum class HostFunction : int {
#define X(cell, module, name) k##cell,
#include "plugins/tolvane/host_functions.def"
#undef X
    kCount
};

// The decorated name of each host function.
const char* HostFunctionName(HostFunction function);

// The host's signatures of the two functions the plug-in calls.
using GetDirect3DDeviceFn = void* (*)();
using GetObjectFn = sObject* (*)(std::int32_t number);

// Keeps `core` (replacing the kept block), looks every host function up in its module (a name the
// module does not export, or a module handle that is none, leaves its cell empty) and, when the
// device function was found, calls it and keeps the device. Null forgets the block.
void ReceiveCoreData(HostCoreData* core);
// ReceiveCoreData again with the kept block, after the host recreated its device.
void RebindHost();

HostCoreData* KeptCoreData();
// The cell of a host function: its address, or null when it was not found.
void* BoundHostFunction(HostFunction function);
void* KeptDevice();

// Makes the host's text table hold entry `index` with room for `length` characters: creates the
// table (256 entries) when there is none, doubles it until the index fits, and enlarges the
// entry's text, all through the host's allocation function. New entries hold a 2-byte empty text.
// Nothing happens for a negative index or length, without an allocation function, or when an
// allocation fails.
void GrowHostTextTable(HostCoreData* core, std::int32_t index, std::int32_t length);

}  // namespace orv::tolvane
