/*
 * Keeps one record for the whole process, holding the host's core data block, its function
 * addresses and its device, and separately enlarges the host's text table. ReceiveCoreData fills
 * the record; the lookups of block, cell and device read it and give null until a block has
 * arrived. GrowHostTextTable works on the block it is handed and leaves the record alone.
 */
#include "plugins/tolvane/host_binding.h"

#include <dlfcn.h>

#include <cstring>
#include <limits>

namespace orv::tolvane {
namespace {

struct Binding {
    HostCoreData* core = nullptr;
    void* cells[static_cast<int>(HostFunction::kCount)] = {};
    void* device = nullptr;
};

Binding& State() {
    static Binding binding;
    return binding;
}

// The enum and this array expand the same list, so a function's enum value is also the position of
// its name.
constexpr const char* kNames[] = {
#define X(cell, module, name) name,
#include "plugins/tolvane/host_functions.def"
#undef X
};

void* ModuleOf(const HostCoreData& core, HostFunction function) {
    switch (function) {
#define X(cell, module, name)   \
    case HostFunction::k##cell: \
        return core.module;
#include "plugins/tolvane/host_functions.def"
#undef X
        default:
            return nullptr;
    }
}

constexpr std::int32_t kFirstTableSize = 256;
constexpr DWORD kEmptyTextBytes = 2;

// A new 2-byte empty text for `entry`; false when the allocation failed.
bool GiveEmptyText(HostTextAllocator allocate, HostTextEntry& entry) {
    char* text = nullptr;
    allocate(&text, kEmptyTextBytes);
    if (text == nullptr) return false;
    std::memset(text, 0, kEmptyTextBytes);
    entry.text = text;
    entry.capacity = kEmptyTextBytes;
    return true;
}

// A zero-filled table of `size` entries, each with its empty text; null when an allocation failed.
HostTextEntry* NewTable(HostTextAllocator allocate, std::int32_t size, std::int32_t keep, const HostTextEntry* old) {
    const std::uint64_t bytes = std::uint64_t(size) * sizeof(HostTextEntry);
    // The allocator takes a 32-bit size, so at 48 bytes an entry a table of more than 89,478,485
    // entries is refused rather than cut short.
    if (bytes > std::numeric_limits<DWORD>::max()) return nullptr;
    char* memory = nullptr;
    allocate(&memory, static_cast<DWORD>(bytes));
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, bytes);
    auto* table = reinterpret_cast<HostTextEntry*>(memory);
    // Texts move by pointer, so the old and new tables share them until the caller releases the
    // old array.
    for (std::int32_t i = 0; i < keep; ++i) {
        table[i].capacity = old[i].capacity;
        table[i].text = old[i].text;
    }
    for (std::int32_t i = keep; i < size; ++i) {
        if (!GiveEmptyText(allocate, table[i])) {
            // Only texts made here, from `keep` on, are released; the earlier ones still belong to
            // the old table, which stays usable.
            for (std::int32_t j = keep; j < i; ++j) allocate(&table[j].text, 0);
            allocate(&memory, 0);
            return nullptr;
        }
    }
    return table;
}

}  // namespace

const char* HostFunctionName(HostFunction function) { return kNames[static_cast<int>(function)]; }

void ReceiveCoreData(HostCoreData* core) {
    Binding& state = State();
    // Clearing first drops addresses and the device of the previous block, so a null `core` leaves
    // everything empty.
    state = Binding{};
    state.core = core;
    if (core == nullptr) return;
    for (int i = 0; i < static_cast<int>(HostFunction::kCount); ++i) {
        void* module = ModuleOf(*core, static_cast<HostFunction>(i));
        state.cells[i] = module != nullptr ? dlsym(module, kNames[i]) : nullptr;
    }
    // The device is fetched at once; a host without the function leaves it none.
    if (void* fetch = state.cells[static_cast<int>(HostFunction::kGetDirect3DDevice)])
        state.device = reinterpret_cast<GetDirect3DDeviceFn>(fetch)();
}

// The kept pointer is passed by value, so it survives the reset inside ReceiveCoreData.
void RebindHost() { ReceiveCoreData(State().core); }

HostCoreData* KeptCoreData() { return State().core; }

void* BoundHostFunction(HostFunction function) { return State().cells[static_cast<int>(function)]; }

void* KeptDevice() { return State().device; }

void GrowHostTextTable(HostCoreData* core, std::int32_t index, std::int32_t length) {
    if (core == nullptr || core->allocateText == nullptr || index < 0 || length < 0) return;
    HostTextAllocator allocate = core->allocateText;
    if (core->textTable == nullptr) {
        HostTextEntry* table = NewTable(allocate, kFirstTableSize, 0, nullptr);
        if (table == nullptr) return;
        core->textTable = table;
        core->textTableSize = kFirstTableSize;
    }
    // The last entry stays spare: with 256 entries index 254 fits, while 255 makes the table grow.
    if (index > core->textTableSize - 2) {
        // Counting in 64 bits keeps the doubling from overflowing before the limit check. Index
        // 600 takes 256 to 512 and then 1024; a size below 2 starts at 2, since doubling 0 would
        // never end.
        std::int64_t size = core->textTableSize < 2 ? 2 : core->textTableSize;
        while (index > size - 2) size *= 2;
        if (size > std::numeric_limits<std::int32_t>::max()) return;
        HostTextEntry* table =
            NewTable(allocate, static_cast<std::int32_t>(size), core->textTableSize, core->textTable);
        if (table == nullptr) return;
        char* old = reinterpret_cast<char*>(core->textTable);
        // Frees the array alone, as its texts now hang on the new table.
        allocate(&old, 0);
        core->textTable = table;
        core->textTableSize = static_cast<std::int32_t>(size);
    }
    HostTextEntry& entry = core->textTable[index];
    if (entry.capacity < static_cast<DWORD>(length)) {
        char* text = nullptr;
        allocate(&text, static_cast<DWORD>(length) + 1);
        if (text == nullptr) return;
        std::memset(text, 0, static_cast<std::size_t>(length) + 1);
        if (entry.text != nullptr) {
            // The copy is bounded by the old capacity, which is below `length`, so a zero from the
            // memset always ends the text.
            std::memcpy(text, entry.text, strnlen(entry.text, entry.capacity));
            allocate(&entry.text, 0);
        }
        entry.text = text;
        entry.capacity = static_cast<DWORD>(length);
    }
}

}  // namespace orv::tolvane
