// The console commands, Print, and tzTest, which shows a number on the console. Texts given as null
// count as empty.

#include <string>

#include "base/engine_memory.h"
#include "gen/commands/console.h"
#include "host/compiled/number_text.h"
#include "services/console/console_input.h"
#include "services/console/console_ports.h"
#include "services/console/console_state.h"

namespace orv::cmd {

using namespace orv::services::console;

namespace {

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void Print(const char* text) {
    const ConsolePorts& ports = GetConsolePorts();
    if (ports.dxWindowsExist()) {
        ports.printToDxWindows(text != nullptr ? text : "");
        return;
    }
    OpenConsole();
    WriteToConsole(TextOf(text) + "\n");
}

void MakeConsole() { OpenConsole(); }

void KillConsole() { CloseConsole(); }

void WriteConsoleText(const char* text) { WriteToConsole(TextOf(text)); }

void WriteConsoleLine(const char* text) { WriteToConsole(TextOf(text) + "\n"); }

// The console's colour and title are not kept: a terminal's own settings stay as the user has them.
void SetConsoleTextColor(std::int32_t) {}
std::int32_t GetConsoleTextColor() { return 0; }
void SetConsoleTitleText(const char*) {}
// Gives no text: the caller keeps the text it lent.
void GetConsoleTitleText(char**) {}

void SetConsoleWaitForKey(const char* prompt) { WaitForConsoleKey(prompt); }

void SetConsoleWaitForInput(char** out, const char* prompt) {
    std::string line;
    if (!ReadConsoleLine(prompt, line) || out == nullptr) return;
    if (char* text = CopyTextToEngineMemory(line.c_str())) *out = text;
}

void tzTest(float value) {
    OpenConsole();
    WriteToConsole(std::string(host::NumberText(value).c_str()) + ", ");
}

}  // namespace orv::cmd
