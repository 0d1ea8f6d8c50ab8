// The program lock, thread and freeze-relief commands. Lock and thread handles are the records'
// addresses; the validating entries have checked them before the bare entry runs. Switches are
// tested by their low byte.

#include "base/handles.h"
#include "gen/commands/threads.h"
#include "host/threads/freeze_relief.h"
#include "host/threads/program_locks.h"
#include "host/threads/program_threads.h"

namespace orv::cmd {

using namespace orv::host;
namespace {}  // namespace

std::uintptr_t MakeLock() { return reinterpret_cast<std::uintptr_t>(CreateLockObject()); }
void KillLock(std::uintptr_t lock) { DestroyLockObject(FromHandle<LockObject>(lock)); }
void CaptureLock(std::uintptr_t lock) { CaptureLockObject(FromHandle<LockObject>(lock)); }
void ReleaseLock(std::uintptr_t lock) { ReleaseLockObject(FromHandle<LockObject>(lock)); }

std::uintptr_t MakeThread(void* function, std::int32_t userData) {
    return reinterpret_cast<std::uintptr_t>(
        CreateProgramThread(reinterpret_cast<ProgramThreadFunction>(function), userData));
}

void KillThread(std::uintptr_t thread) { RequestThreadKill(FromHandle<ThreadObject>(thread)); }

void SetThreadKillCallback(std::uintptr_t thread, void* callback) {
    FromHandle<ThreadObject>(thread)->killCallback.store(reinterpret_cast<ThreadKillCallback>(callback));
}

std::uintptr_t GetThreadKillCallback(std::uintptr_t thread) {
    return reinterpret_cast<std::uintptr_t>(FromHandle<ThreadObject>(thread)->killCallback.load());
}

std::uintptr_t GetRunningThread() {
    ThreadObject* thread = GetCurrentThreadObject();
    return thread ? thread->Handle() : 0;
}

void SetFreezeRelief(std::int32_t on) { SetFreezeReliefOn((on & 0xFF) != 0); }
std::int32_t GetFreezeRelief() { return IsFreezeReliefOn(); }
void SetFreezeReliefTime(std::int32_t milliseconds) {
    ::orv::host::SetFreezeReliefTime(static_cast<std::uint32_t>(milliseconds));
}
std::int32_t GetFreezeReliefTime() { return static_cast<std::int32_t>(FreezeReliefTime()); }

}  // namespace orv::cmd
