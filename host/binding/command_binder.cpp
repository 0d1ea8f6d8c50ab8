#include "host/binding/command_binder.h"

#include <algorithm>

#include "host/binding/command_lock.h"
#include "host/faults/debug_error.h"
#include "host/faults/fault_handlers.h"
#include "host/threads/program_threads.h"

namespace orv::host {

namespace {

void Store(EntryWord* table, std::size_t word, EntryWord value, bool inPlace) {
    if (inPlace)
        table[word] = value;
    else
        *reinterpret_cast<EntryWord*>(table[word]) = value;
}

}  // namespace

namespace {

const CommandTableSet* g_runtimeTables = nullptr;

}  // namespace

void SetRuntimeCommandTables(const CommandTableSet& tables) { g_runtimeTables = &tables; }

const CommandTableSet& RuntimeCommandTables() {
    if (g_runtimeTables == nullptr) StopWithDebugError("The engine's command tables are not installed.");
    return *g_runtimeTables;
}

// The entries that run the commands: validating entries with quiet probes when flag 4 is set, with
// strict checks when flag 2 is, else the bare entries.
const EntryWord* CommandBinder::EntryTable() const {
    if (flags_ & kBindQuietProbes) return tables_.probing;
    if (flags_ & kBindValidating) return tables_.validating;
    return tables_.bare;
}

const EntryWord* CommandBinder::SourceTable() const {
    return (flags_ & kBindThreadSafe) ? tables_.stubs : EntryTable();
}

void CommandBinder::PrepareTables() {
    if (flags_ & kBindThreadSafe)
        std::copy_n(EntryTable() + kFirstCommandSlot, tables_.commandCount, tables_.stubInnerCells);
    prepared_ = true;
}

bool CommandBinder::BindCommandTable(EntryWord* table, bool inPlace) {
    if (table == nullptr) return false;
    if (flags_ == 0) {
        flags_ = table[0];
        // A request for nothing, or for thread safety alone, gets validating entries as well.
        if ((flags_ & ~kBindThreadSafe) == 0) flags_ += kBindValidating;
    }
    const EntryWord clientCount = table[1];
    const EntryWord copyCount = std::min<EntryWord>(clientCount, tables_.commandCount);
    const EntryWord* source = SourceTable();
    if (!prepared_) PrepareTables();

    Store(table, kFreeFunctionSlot, source[kFreeFunctionSlot], inPlace);
    for (EntryWord i = 0; i < copyCount; ++i)
        Store(table, kFirstCommandSlot + i, source[kFirstCommandSlot + i], inPlace);
    for (EntryWord i = copyCount; i < clientCount; ++i)
        Store(table, kFirstCommandSlot + i, tables_.missingCommand, inPlace);
    return true;
}

bool CommandBinder::BindProgramImportTable(EntryWord* table, bool inPlace) {
    bool bound = BindCommandTable(table, inPlace);
    if (bound) programBound_ = true;
    return bound;
}

CommandBinder& TheCommandBinder() {
    static CommandBinder binder(RuntimeCommandTables());
    return binder;
}

// The runtime's first bind also installs the last-chance fault handlers, and tells the thread
// services whether the program may run threads.
bool BindCommandTable(EntryWord* table, bool inPlace) {
    if (TheCommandBinder().flags() == 0) InstallEngineFaultHandlers();
    const bool bound = TheCommandBinder().BindCommandTable(table, inPlace);
    SetThreadSafeBinding((TheCommandBinder().flags() & kBindThreadSafe) != 0);
    return bound;
}

bool BindProgramImportTable(EntryWord* table, bool inPlace) {
    if (TheCommandBinder().flags() == 0) InstallEngineFaultHandlers();
    const bool bound = TheCommandBinder().BindProgramImportTable(table, inPlace);
    SetThreadSafeBinding((TheCommandBinder().flags() & kBindThreadSafe) != 0);
    return bound;
}

// Under thread safety the lock is taken first and never given back: no other thread runs a
// command while the program ends.
void ReportMissingCommand() {
    if (TheCommandBinder().flags() & kBindThreadSafe) EnterCommandLock();
    StopWithDebugError(
        "A plugin is using a new function that doesn't exist in your version of the engine. \n\n"
        "The program will now close to prevent instability.");
}

}  // namespace orv::host
