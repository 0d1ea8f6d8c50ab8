#pragma once
// What the console tests share: the commands through a bound table, the console on descriptors of
// the test's choosing (put back on standard input and output afterwards).

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console_io.h"
#include "services/console/console_input.h"
#include "services/console/console_state.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/system/terminal.h"

namespace orv::test {

class ConsoleTest : public ::testing::Test {
 protected:
    void SetUp() override {
        services::console::ResetConsoleState();
        services::console::ResetConsoleInput();
    }
    void TearDown() override {
        services::console::CloseConsole();
        services::console::ResetConsoleState();
        platform::console::UseStandardDescriptors();
    }

    // The line that SetConsoleWaitForInput gave, or "<none>" when it gave no text.
    std::string ReadLine(const char* prompt) {
        char* text = nullptr;
        cmd.SetConsoleWaitForInput(&text, prompt);
        if (text == nullptr) return "<none>";
        std::string line = text;
        cmd.Free(text);
        return line;
    }

    BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

}  // namespace orv::test
