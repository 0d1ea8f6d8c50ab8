#include <gtest/gtest.h>

#include <vector>

#include "gen/command_tables.h"
#include "host/binding/command_binder.h"

namespace orv {

using namespace orv::host;
namespace {

// A plug-in built for more commands than the runtime has calls one of the extra slots: the program
// ends with the fatal message, and the call never returns to the plug-in.
TEST(MissingCommand, EndsTheProgramWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            host::CommandBinder binder(gen::CommandTables());
            std::vector<host::EntryWord> table(host::kFirstCommandSlot + 2194, 0);
            table[0] = 2;
            table[1] = 2194;
            binder.BindCommandTable(table.data(), true);
            auto extra = reinterpret_cast<int (*)(int, float, const char*)>(table[kCommandTableWords + 2]);
            extra(1, 2.0f, "three");
            std::fprintf(stderr, "returned to the caller\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        "caption=\"Debug Error\" icon=error buttons=OK text=\"A plugin is using a new function that doesn't exist "
        "in your version of the engine\\. \\\\n\\\\nThe program will now close to prevent instability\\.\"");
}

}  // namespace
}  // namespace orv
