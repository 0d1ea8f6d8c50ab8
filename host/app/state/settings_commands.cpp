// The commands that set or read process-wide behaviour of the runtime: developer data, the
// shutdown settings, and the executable's name, folder and the engine's version.

#include <string>

#include "base/engine_memory.h"
#include "base/path_helpers.h"
#include "gen/commands/app.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "platform/dll/library.h"

namespace orv::cmd {

using namespace orv::host;
namespace {

// Hands a text out through the command's out-pointer; when it cannot be allocated the
// out-pointer is left as it was.
void GiveText(char** out, const std::string& text) {
    if (char* copy = CopyTextToEngineMemory(text.c_str())) *out = copy;
}

}  // namespace

void SetDeveloperData(std::int32_t cell, std::uintptr_t value, std::uintptr_t window) {
    StoreDeveloperData(cell, value, window);
}

std::uintptr_t GetDeveloperData(std::int32_t cell, std::uintptr_t window) { return FetchDeveloperData(cell, window); }

void SetShutdownOnNoWindows(std::int32_t flag) { Host().shutdownOnNoWindows = flag != 0; }
std::int32_t GetShutdownOnNoWindows() { return Host().shutdownOnNoWindows; }

void SetShutdownFlag(std::int32_t flag) { Host().shutdown = flag != 0; }
std::int32_t GetShutdownFlag() { return Host().shutdown; }

void GetAppFileName(char** out) { GiveText(out, GetPathFileName(platform::dll::GetExecutablePath())); }

void GetAppFilePath(char** out) { GiveText(out, MakePathDirectory(platform::dll::GetExecutablePath())); }

void GetEngineVersion(char** out) { GiveText(out, "4.05.01"); }

}  // namespace orv::cmd
