// The main of test programs that bind through the runtime's binder: it installs the command tables
// of the catalogue the program is built with (the engine's, or the small test catalogue) before
// any test runs. The subsystems stay at the host's fallbacks unless a test installs its own.
#include <gtest/gtest.h>

#include "gen/command_tables.h"
#include "host/binding/command_binder.h"

int main(int argc, char** argv) {
    orv::host::SetRuntimeCommandTables(orv::gen::CommandTables());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
