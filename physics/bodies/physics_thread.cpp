#include "physics/bodies/physics_thread.h"

#include <system_error>
#include <thread>

#include "host/app/loop/physics_glue.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

std::thread g_thread;

}  // namespace

bool StartPhysicsThread() {
    JoinPhysicsThread();
    try {
        g_thread = std::thread(host::PhysicsThreadMain);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void JoinPhysicsThread() {
    if (!g_thread.joinable()) return;
    SignalPhysicsWork();
    g_thread.join();
}

}  // namespace orv::physics
