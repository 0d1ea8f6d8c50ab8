#pragma once
// A person at a display, for tests of the modal loops that follow real input without a display:
// while it lives, the display ports say a person drives the windows, and each time a message
// retrieval finds no posted message the next step of its script runs (a step injects input, or
// looks at what is shown). After the last step the person does nothing once (the retrieval finds
// nothing); a loop that the script leaves open then gets Escape presses and WM_QUIT, counted as
// overruns, so that such a test fails instead of hanging.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/win/input/input_injection.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"

namespace orv::test {

class ScriptedPerson {
 public:
    explicit ScriptedPerson(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        Current() = this;
        platform::win::DisplayPorts ports;
        ports.input = &Input;
        ports.interactive = [] { return true; };
        platform::win::SetDisplayPorts(ports);
    }
    ~ScriptedPerson() {
        platform::win::SetDisplayPorts(platform::win::DisplayPorts{});
        Current() = nullptr;
    }
    ScriptedPerson(const ScriptedPerson&) = delete;
    ScriptedPerson& operator=(const ScriptedPerson&) = delete;

    // Every step ran.
    bool finished() const { return next_ == steps_.size(); }
    // The turns that came after the last step.
    int overruns() const { return overruns_; }

    // Runs the calling thread's messages until every step ran and what they made is done (a modal
    // loop that a message opens runs inside).
    void RunScript() {
        platform::win::MSG msg{};
        while (overruns_ == 0) {
            if (!platform::win::PeekMessage(&msg, nullptr, 0, 0, platform::win::PM_REMOVE)) {
                if (finished()) return;
                continue;
            }
            platform::win::TranslateMessage(&msg);
            platform::win::DispatchMessage(&msg);
        }
    }

 private:
    static ScriptedPerson*& Current() {
        static ScriptedPerson* current = nullptr;
        return current;
    }

    static bool Input() {
        ScriptedPerson* person = Current();
        if (person == nullptr) return false;
        if (person->next_ < person->steps_.size()) {
            const std::function<void()> step = person->steps_[person->next_++];
            step();
            return true;
        }
        if (!person->rested_) {
            person->rested_ = true;
            return false;
        }
        ++person->overruns_;
        if (person->overruns_ <= 4) {
            platform::win::InjectKeyDown(0x01);  // Escape
            platform::win::InjectKeyUp(0x01);
            return true;
        }
        if (person->overruns_ == 5) {
            platform::win::PostQuitMessage(0);
            return true;
        }
        return false;
    }

    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    bool rested_ = false;
    int overruns_ = 0;
};

}  // namespace orv::test
