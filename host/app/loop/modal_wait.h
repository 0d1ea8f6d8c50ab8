#pragma once
// The guard held while a message box or common dialog that the program opened waits for its answer
// on the main thread.
#include "host/app/state/host_state.h"

namespace orv::host {

// Held while a message box or common dialog that the program opened waits for its answer on the
// main thread: the program's own code is suspended there as it is in the message pump of a
// main-loop step, so timer 1 of the main window keeps sound mixing and streams updating in the
// dialog's modal loop. On a program thread it changes nothing.
class ModalWait {
 public:
    ModalWait() : held_(IsMainThread()), was_(Host().inProgramCode) {
        if (held_) Host().inProgramCode = false;
    }
    ~ModalWait() {
        if (held_) Host().inProgramCode = was_;
    }
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

 private:
    bool held_;
    bool was_;
};

}  // namespace orv::host
