#include "physics/engine/physics_thread.h"

#include <system_error>
#include <thread>

#include "physics/core/physics_locks.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

std::thread g_thread;

}  // namespace

bool StartPhysicsThread(void (*body)()) {
    JoinPhysicsThread();
    // Raised first: from the moment the thread can step, body reads take the step lock.
    SetPhysicsThreadExists(true);
    try {
        g_thread = std::thread(body);
    } catch (const std::system_error&) {
        SetPhysicsThreadExists(false);
        return false;
    }
    return true;
}

void JoinPhysicsThread() {
    if (!g_thread.joinable()) return;
    SignalPhysicsWork();
    g_thread.join();
    SetPhysicsThreadExists(false);
}

}  // namespace orv::physics
