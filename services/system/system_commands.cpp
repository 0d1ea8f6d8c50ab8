// The system commands: opening documents and programs, the command line, the local time and date.

#include <string>

#include "base/engine_memory.h"
#include "gen/commands/system.h"
#include "platform/system/command_line.h"
#include "platform/system/local_time.h"
#include "services/system/exec_file.h"
#include "services/system/time_texts.h"

namespace orv::cmd {

using namespace orv::services;
namespace sys = platform::system;

namespace {

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// The cell is cleared first and stays cleared when the text cannot be allocated.
void GiveText(char** out, const std::string& text) {
    if (out == nullptr) return;
    *out = nullptr;
    *out = CopyTextToEngineMemory(text.c_str());
}

}  // namespace

// The window is checked by the validating entry and otherwise not used: nothing here has an owner
// window.
std::int32_t ExecFile(const char* file, const char* parameters, const char* directory, std::uintptr_t,
                      std::int32_t flags) {
    return ExecuteFile(TextOf(file), TextOf(parameters), TextOf(directory), (flags & 1) != 0);
}

void ReadCommandLine(char** out) {
    const std::string line = sys::GetCommandLine();
    if (out == nullptr || line.empty()) return;
    if (char* text = CopyTextToEngineMemory(line.c_str())) *out = text;
}

void GetTime(char** out) { GiveText(out, FormatTimeText(sys::GetLocalTime())); }

void GetDate(char** out) { GiveText(out, FormatDateText(sys::GetLocalTime())); }

}  // namespace orv::cmd
