#pragma once
// Program threads (handle type "thread"): compiled functions running on worker threads of their
// own. They are allowed only when the program was bound thread-safe, so that every command call
// takes the command lock. Threads end cooperatively: a kill request is obeyed at the thread's
// next kill check (a main-loop step on that thread, or the end of a watchdog cycle), or at once
// when a thread kills itself; a thread also ends when its function returns. Either way its kill
// callback runs once (through the callback guard), the locks it still holds are released, and it
// gives back every level of the command lock.
//
// The thread list is changed and walked under ThreadListLock, a program lock of the runtime's own.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::platform::mfc {
class CWinThread;
}

namespace orv::host {

struct LockObject;

// A program's thread function and kill callback, called as commands are called.
using ProgramThreadFunction = void (*)(std::uintptr_t thread, std::int32_t userData);
using ThreadKillCallback = void (*)(std::uintptr_t thread);

inline constexpr std::uint32_t kThreadKillRequested = 1;

struct ThreadObject {
    ObjectHeader header{HandleType::Thread, this};            // tag 44 and self
    ListNode<ThreadObject> node;                              // link in the thread list
    std::atomic<std::uint32_t> killFlags{0};                  // kThreadKillRequested
    std::atomic<platform::mfc::CWinThread*> thread{nullptr};  // the worker thread that runs it
    ProgramThreadFunction function = nullptr;
    std::int32_t userData = 0;
    std::atomic<ThreadKillCallback> killCallback{nullptr};
    IntrusiveList<LockObject> heldLocks;  // the locks this thread owns
    std::atomic<bool> suspended{false};   // held suspended by the watchdog
    std::atomic<bool> listed{false};      // in the thread list
    std::atomic<double> lastYield{0.0};   // GetMillisecs() when it last yielded
    std::atomic<bool> released{false};    // creation is complete; the function may run

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
};

// The start-up step: the main thread's yield stamp, ThreadListLock and the scene draw lock.
void InitThreads();

// Whether the program was bound thread-safe (bind flag 8); the runtime's binder says so when its
// first bind fixes the flags.
void SetThreadSafeBinding(bool threadSafe);
// Lets CreateProgramThread start a thread without the thread-safe binding, for a subsystem's own
// thread (set around that call only).
void SetInternalThreadAllowed(bool allowed);

// Starts `function(thread, userData)` on a new program thread. Without the thread-safe binding
// (and no internal allowance) the program ends with the thread-safety message. Null while
// shutting down, for a null function, or when no thread can be made.
ThreadObject* CreateProgramThread(ProgramThreadFunction function, std::int32_t userData);
// Asks the thread to end at its next kill check; the calling thread's own object ends at once
// (this does not return then).
void RequestThreadKill(ThreadObject* thread);
// Ends the thread when its kill was requested; called by the thread itself at its kill checks
// (does not return then).
void EndThreadIfKillRequested(ThreadObject* thread);
// The same check for the calling thread; nothing on threads without a listed object.
void EndCallingThreadIfKillRequested();
// The calling thread's object: null on the main thread, on unlisted and on foreign threads.
ThreadObject* GetCurrentThreadObject();
// Takes the thread out of the thread list (for a subsystem's own thread right after it starts):
// the watchdog, GetRunningThread and the shutdown then ignore it, and it ends without a kill
// callback.
void UnlistThreadObject(ThreadObject* thread);

// Sleeps `milliseconds` (0 yields the processor) and stamps the calling thread's yield time
// before and after, for the freeze-relief watchdog. Threads other than the main thread and
// listed program threads return at once without sleeping.
void SleepAndMarkYield(std::uint32_t milliseconds);

// The shutdown of the threads: no new threads; the calling (main) thread gives back the program
// locks it holds, so that threads waiting for them can go on to their kill checks; every program
// thread is asked to end; the command lock is released completely; then this waits until the
// thread list is empty.
void StopProgramThreads();
// The last steps of the threads' shutdown: every program lock and the scene draw lock destroyed.
void ReleaseThreadServices();

// The main thread's yield stamp and watchdog mark, and walks over the listed threads, for the
// freeze-relief watchdog. Walks run under ThreadListLock.
std::atomic<double>& MainThreadLastYield();
std::atomic<bool>& MainThreadSuspended();
LockObject* ThreadListLock();
const IntrusiveList<ThreadObject>& ThreadList();
// The number of listed threads.
std::size_t ListedThreadCount();

// The scene draw lock: held by the render step around the frame draw callback and by the entity
// loader around attaching a loaded entity. Null before InitThreads and after the shutdown.
std::recursive_mutex* SceneDrawLock();

}  // namespace orv::host
