#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::mfc {
class CWnd;
}

// The one way in which the host reaches the subsystems built on it: the ordered list of steps in
// engine_hooks.def, as the virtual methods of EngineSubsystems. The host calls them in the fixed
// order its own code gives; the runtime installs a subclass whose overrides reach the subsystems
// that the build has. A method that is not overridden does its fallback: the host's own work for
// the host's steps, and for a missing subsystem what the step amounts to without it.
namespace orv::host {

class EngineSubsystems {
 public:
    virtual ~EngineSubsystems() = default;

    struct CpuTracking {
        bool on = false;
        float high = 1.0f;
        float low = 0.0f;
    };
    // What a gadget's control reported to the window that hosts it, for the gadget to act on.
    enum class GadgetEvent {
        EditChanged,        // the edit's text changed: unless the edit is locked, its auto-format rules run,
                            // its change callback is called with (window, 0) and the line count is stored
        ButtonClicked,      // the button's hit count grows by one and its callback is called with the window
        SelectionChanged,   // the drop box's or list box's callback is called with the window
        ToolBarClicked,     // the cursor is hit-tested against the tool bar's buttons; a button found counts a
                            // hit and calls its callback
        TreeReturn,         // the tree's selection handler runs
        ScrollBarScrolled,  // the scroll bar's callback is called with the window
        ScrollBarShown,     // the scroll bar takes its stored position again
    };
    // The user's action in a find and replace box: 1 find next, 2 replace, 3 replace all; the texts
    // (the replace text only for the replacing actions, else null) and the options.
    struct FindReplaceReport {
        std::int32_t action = 0;
        const char* findText = nullptr;
        const char* replaceText = nullptr;
        bool searchDown = true;
        bool matchCase = false;
        bool wholeWord = false;
    };
    // A window image's size and, when it has its 24-bit pixel copy, the COLORREF of each pixel,
    // row after row from the top (empty without the copy).
    struct ImagePixels {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint32_t> colours;
    };
    struct PendingMovement {
        void* entity = nullptr;
        bool hasRecord = false;
        std::uint32_t stamp = 0;  // the frame number the movement record was stamped with
    };

#define ENGINE_STEP(name, fallback, what) virtual void name();
#define ENGINE_HOOK(name, result, parameters, fallback, what) virtual result name parameters;
#include "host/app/engine_hooks.def"
#undef ENGINE_HOOK
#undef ENGINE_STEP
};

// The subsystems the host calls; the fallbacks until the runtime installs its own.
EngineSubsystems& Engine();
// Installs `subsystems` (not owned), or the fallbacks again with null.
void SetEngineSubsystems(EngineSubsystems* subsystems);

}  // namespace orv::host
