#pragma once
// The words of a command table, the catalogue's record of each slot with its handle checks, and the
// set of tables that a binder copies entries from.
#include <cstdint>

#include "host/binding/handle_type.h"
#include "host/binding/table_layout.h"

namespace orv::host {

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
    const char* name;  // the exact text used in error reports
    std::uint32_t slot;
    std::uint32_t sameAs;     // slot whose entry this slot shares, or 0
    std::uint32_t fixLastOf;  // slot of the longer form whose last argument this slot fixes, or 0
    bool built;               // a family provides the command's work
    const HandleCheck* checks;
    std::uint32_t checkCount;
};

// The tables that a binder copies entries from, with the catalogue they were generated from. Each
// table is kFirstCommandSlot + commandCount words.
struct CommandTableSet {
    const EntryWord* bare;
    const EntryWord* validating;  // validating entries with strict checks (bind flag 2)
    const EntryWord* probing;     // validating entries with quiet probes (bind flag 4)
    const EntryWord* stubs;
    EntryWord* stubInnerCells;  // one per command, filled by the first bind
    std::uint32_t commandCount;
    EntryWord missingCommand;      // the entry for slots beyond the runtime's commands
    const CommandInfo* catalogue;  // commandCount records, command i at index i
};

}  // namespace orv::host
