#pragma once
// A window's find box or find-and-replace box. The box searches nothing itself: each press is
// recorded (the button, the texts, the options) and reported to the program's callback with the
// owner window; the program may also poll the record.
#include <cstdint>
#include <string>

#include "platform/mfc/common_dialogs.h"

namespace orv::gui {

class CQuonWnd;
struct FindReplaceReport;

using FindReplaceCallback = void (*)(std::uintptr_t window);

class CQuonFindReplace : public platform::mfc::CFindReplaceDialog {
 public:
    CQuonFindReplace();

    // The class library frees the box when its window goes; while a press of the box is being
    // reported the freeing waits until the report is done.
    void PostNcDestroy() override;

    CQuonWnd* owner = nullptr;
    FindReplaceCallback callback = nullptr;
    std::int32_t lastAction = 0;  // 0 none, 1 find next, 2 replace, 3 replace all
    std::string findText;
    std::string replaceText;
    bool wholeWord = false;
    bool matchCase = false;
    bool searchDown = true;
    bool replaceBox = false;

    int reporting = 0;        // presses being reported
    bool windowGone = false;  // the window went during a report
};

// Last action 0, texts empty, whole word and match case off, search down on.
void ResetFindReplaceState(CQuonFindReplace& box);

// Makes a find-only box (findOnly) or a find-and-replace box for the window, replacing the box it
// had; when the box cannot be made the window keeps its old one. Nothing for a null window.
void CreateFindReplaceBox(CQuonWnd* window, bool findOnly);
// Closes the window's box at once, as its close button would.
void CloseFindReplaceBox(CQuonWnd& window);

// The window layer's ports: a press of the window's box (recorded, then the callback under the
// guard), the box's end (its window destroyed and the owner's field cleared), and the window's own
// end, which takes its box with it.
void ReportFindReplace(CQuonWnd& window, const FindReplaceReport& report);
void DestroyFindReplaceBox(CQuonWnd& window);

}  // namespace orv::gui
