#include "physics/bodies/physics_thread.h"

#include <system_error>
#include <thread>

#include "host/app/loop/physics_glue.h"
#include "physics/core/physics_locks.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

std::thread g_thread;

}  // namespace

bool StartPhysicsThread() {
    JoinPhysicsThread();
    // Raised first: from the moment the thread can step, body reads take the step lock.
    SetPhysicsThreadExists(true);
    try {
        g_thread = std::thread(host::PhysicsThreadMain);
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
