#pragma once
#include <cstdint>

#include "host/command_count.h"
#include "host/handle_type.h"

namespace orv {

// One word of a command table: an entry address, a flags word, a count or a cell address.
using EntryWord = std::uintptr_t;

// A handle argument that a command's validating entry checks.
struct HandleCheck {
    std::int32_t argument;  // 1-based position among the command's own arguments
    HandleType type;
    bool nullAllowed;
};

// What the catalogue records about one slot.
struct CommandInfo {
    const char* name;         // the exact text used in error reports
    std::uint32_t slot;
    std::uint32_t sameAs;     // slot whose entry this slot shares, or 0
    std::uint32_t fixLastOf;  // slot of the longer form whose last argument this slot fixes, or 0
    bool built;               // a family provides the command's work
    const HandleCheck* checks;
    std::uint32_t checkCount;
};

// The runtime's three command tables, each kCommandTableWords words: words 0, 1 and 3 to 9 are 0,
// word 2 is FreeEngineMemory and word 10 + i the entry of command i.
extern const EntryWord BareEntryTable[kCommandTableWords];
extern const EntryWord ValidatingEntryTable[kCommandTableWords];
extern const EntryWord ThreadSafeStubTable[kCommandTableWords];

// The entry that each thread-safe stub runs, written once by the first bind.
extern EntryWord ThreadSafeStubInnerCells[kCommandCount];

// The catalogue record of command i (slot 10 + i).
extern const CommandInfo kCommandCatalogue[kCommandCount];

}  // namespace orv
