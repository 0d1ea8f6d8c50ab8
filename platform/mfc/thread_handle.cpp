/*
 * Makes a thread handle from the calling thread's POSIX identity and its system thread id, and
 * duplicates handles by plain assignment.
 */
#include "platform/mfc/thread_handle.h"

#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"

namespace orv::platform::mfc {

ThreadHandle ThreadHandle::OfCurrentThread() {
    return ThreadHandle(pthread_self(), platform::win::GetCurrentThreadId());
}

bool DuplicateThreadHandle(const ThreadHandle& source, ThreadHandle* duplicate) {
    // On failure `*duplicate` stays untouched and the last error is set.
    if (!source.IsValid() || duplicate == nullptr) {
        platform::win::SetLastError(platform::win::ERROR_INVALID_HANDLE);
        return false;
    }
    *duplicate = source;
    return true;
}

}  // namespace orv::platform::mfc
