#pragma once
// Calling a window's program callbacks inside the callback guard, with the window kept busy
// meanwhile.
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"

namespace orv::gui {

// Runs a call of one of the window's program callbacks inside the callback guard (skipped while
// another callback runs). The window counts as busy meanwhile, so a kill that the callback asks for
// is refused instead of freeing the window under this call.
template <typename Call>
void GuardedWindowCallback(CQuonWnd& window, Call&& call) {
    if (!host::TryEnterCallback()) return;
    ++window.nestingCounter;
    call();
    --window.nestingCounter;
    host::LeaveCallback();
}

}  // namespace orv::gui
