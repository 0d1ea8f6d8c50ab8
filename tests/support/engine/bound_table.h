#pragma once
// A program's command table bound with chosen flags (against the tables of the catalogue the
// test is built with), so that a test can call commands through the
// entries a program would get (bare, validating, or thread-safe stubs): `BoundTable` has a binder of
// its own and leaves the runtime's binder alone; `RuntimeBoundCells` binds through the runtime's
// binder, for tests whose commands read what the runtime's first bind decided.

#include <vector>

#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "host/binding/command_binder.h"

namespace orv::test {

struct BoundTable {
    explicit BoundTable(host::EntryWord flags) : table(kCommandTableWords, 0) {
        table[0] = flags;
        table[1] = kCommandCount;
        binder.BindProgramImportTable(table.data(), true);
    }
    client::CommandCells Cells() const {
        return client::CommandCells(table.data() + host::kFirstCommandSlot, table.data() + client::kFreeFunctionSlot);
    }
    host::CommandBinder binder{gen::CommandTables()};
    std::vector<host::EntryWord> table;
};

// The process's program table, bound through the runtime's own binder with `flags` on the first call;
// later calls return the same cells whatever their flags.
inline const client::CommandCells& RuntimeBoundCells(host::EntryWord flags) {
    static std::vector<host::EntryWord> table = [flags] {
        std::vector<host::EntryWord> t(kCommandTableWords, 0);
        t[0] = flags;
        t[1] = kCommandCount;
        host::BindProgramImportTable(t.data(), true);
        return t;
    }();
    static const client::CommandCells cells(table.data() + host::kFirstCommandSlot,
                                            table.data() + client::kFreeFunctionSlot);
    return cells;
}

}  // namespace orv::test
