#include "platform/mfc/thread_handle.h"

#include "platform/win/last_error.h"
#include "platform/win/process.h"

namespace orv::mfc {

ThreadHandle ThreadHandle::OfCurrentThread() { return ThreadHandle(pthread_self(), win::GetCurrentThreadId()); }

bool DuplicateThreadHandle(const ThreadHandle& source, ThreadHandle* duplicate) {
    if (!source.IsValid() || duplicate == nullptr) {
        win::SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    *duplicate = source;
    return true;
}

}  // namespace orv::mfc
