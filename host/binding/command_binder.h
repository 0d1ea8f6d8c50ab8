#pragma once
// Binding the command tables of clients (the compiled program, plug-ins) to the runtime's entries,
// and the entry of a slot past the runtime's commands.
#include <cstdint>

#include "host/binding/command_tables.h"

namespace orv::host {

// The runtime's own tables, as the runtime installed them before anything binds.
const CommandTableSet& RuntimeCommandTables();
void SetRuntimeCommandTables(const CommandTableSet& tables);

// Binds clients' CommandImportTables: word 0 flags, word 1 the client's command count, word 2 the
// free function, words 3 to 9 reserved (never touched), word 10 + i command i. A table is bound in
// place (its words receive the entries) or through pointers (its words hold the addresses of the
// client's variables, which receive the entries). The first table bound fixes the flags, and with
// them which kind of entry every later table gets.
class CommandBinder {
 public:
    explicit CommandBinder(const CommandTableSet& tables) : tables_(tables) {}

    bool BindCommandTable(EntryWord* table, bool inPlace);
    // Binds the compiled program's table and records that a program is bound.
    bool BindProgramImportTable(EntryWord* table, bool inPlace);

    EntryWord flags() const { return flags_; }
    bool programBound() const { return programBound_; }

 private:
    const EntryWord* EntryTable() const;
    const EntryWord* SourceTable() const;
    void PrepareTables();

    const CommandTableSet& tables_;
    EntryWord flags_ = 0;
    bool prepared_ = false;
    bool programBound_ = false;
};

// The runtime's binder and its state.
CommandBinder& TheCommandBinder();
bool BindCommandTable(EntryWord* table, bool inPlace);
bool BindProgramImportTable(EntryWord* table, bool inPlace);

// The entry in every client slot beyond the runtime's commands: shows the fatal message and ends
// the process. Under thread safety it first takes the command lock and keeps it. It reads no
// arguments and never returns to its caller.
[[noreturn]] void ReportMissingCommand();

}  // namespace orv::host
