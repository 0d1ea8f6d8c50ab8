/*
 * Holds the one host record and a per-thread callback depth, from which the callback guard decides
 * whether a callback may start.
 */
#include "host/app/state/host_state.h"

namespace orv::host {
namespace {

HostState g_host;
thread_local std::int32_t t_callbackDepth = 0;

}  // namespace

HostState& Host() { return g_host; }

void* GetMainWindow() { return g_host.mainWindow; }
platform::mfc::ThreadHandle GetMainThreadHandle() { return g_host.mainThreadHandle; }
std::string CopyInstanceFolderPath() { return g_host.appFolderPath; }
void SetProgramEntryAlt(void (*entry)()) { g_host.programEntry = entry; }
bool IsMainThread() { return std::this_thread::get_id() == g_host.mainThread; }

void CreateCallbackSlot() { g_host.callbackSlot = 1; }
void FreeCallbackSlot() { g_host.callbackSlot = 0; }

bool TryEnterCallback() {
    if (g_host.callbackSlot == 0 || t_callbackDepth != 0) return false;
    t_callbackDepth = 1;
    return true;
}

// Call only after TryEnterCallback returned true: an unmatched call leaves the depth at -1, and
// the non-zero test then refuses later callbacks on that thread.
void LeaveCallback() { --t_callbackDepth; }

bool IsOutsideCallback() { return g_host.callbackSlot == 0 || t_callbackDepth == 0; }

}  // namespace orv::host
