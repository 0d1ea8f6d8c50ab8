#include "platform/mfc/worker_thread.h"

#include <future>
#include <new>
#include <system_error>
#include <thread>

namespace orv::platform::mfc {

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param) {
    auto* object = new (std::nothrow) CWinThread;
    if (!object) return nullptr;
    // The promise's state is shared, so the thread may still be announcing while this returns.
    std::promise<void> attached;
    std::future<void> ready = attached.get_future();
    try {
        std::thread([object, proc, param, attached = std::move(attached)]() mutable {
            object->AttachToCurrentThread();
            attached.set_value();
            proc(param);
            delete object;
        }).detach();
    } catch (const std::system_error&) {
        delete object;
        return nullptr;
    }
    ready.wait();
    return object;
}

}  // namespace orv::platform::mfc
