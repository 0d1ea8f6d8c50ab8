#pragma once
// A program's command table bound with chosen flags by a binder of its own, so that a test can call
// commands through the entries a program would get (bare, validating, or thread-safe stubs)
// without touching the runtime's own binder.

#include <vector>

#include "host/command_binder.h"
#include "orrivane/client_commands.h"

namespace orv::test {

struct BoundTable {
    explicit BoundTable(EntryWord flags) : table(kCommandTableWords, 0) {
        table[0] = flags;
        table[1] = kCommandCount;
        binder.BindProgramImportTable(table.data(), true);
    }
    client::CommandCells Cells() const {
        return client::CommandCells(table.data() + kFirstCommandSlot, table.data() + client::kFreeFunctionSlot);
    }
    CommandBinder binder{RuntimeCommandTables()};
    std::vector<EntryWord> table;
};

}  // namespace orv::test
