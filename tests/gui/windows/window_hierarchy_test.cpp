// The hierarchy and order commands through a program's validating entries: re-parenting, children
// and the top-level list, the stacking order among siblings, and the window at the top.

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Checks that the hierarchy and stacking commands keep two records in step: the runtime's own
// lists of windows and children, and the platform's parent links and stacking order. Each test
// builds windows, changes them through cmd or straight through platform calls, then reads the
// result back from either side. Order turns a parent's stacking into a short string, so a whole
// arrangement is compared at once. Host state and fake controls that a test sets are put back
// before it ends.
class WindowHierarchy : public test::WindowCommandFixture {
 protected:
    // The parent's children from the top of the stacking order, by their names (letters).
    static std::string Order(const CQuonWnd* parent, const std::vector<CQuonWnd*>& named) {
        // Walks the platform's sibling chain, not the runtime's child list. The letter comes from
        // the index in named: with {status, tool, child} the child reads as 'c'. A child window
        // that is not in named is left out without a sign.
        std::string order;
        for (win::HWND w = win::GetWindow(parent->GetSafeHwnd(), win::GW_CHILD); w != nullptr;
             w = win::GetWindow(w, win::GW_HWNDNEXT))
            for (std::size_t i = 0; i < named.size(); ++i)
                if (named[i]->GetSafeHwnd() == w) order += static_cast<char>('a' + i);
        return order;
    }
};

TEST_F(WindowHierarchy, StackingCommandsMoveAChildAmongItsSiblings) {
    CQuonWnd* parent = Make(0, 0, 600, 400);
    std::vector<CQuonWnd*> c;
    for (int i = 0; i < 4; ++i) c.push_back(Make(10 * i, 10 * i, 100, 100, parent));
    // New children go to the bottom: a b c d from the top after raising each in turn.
    for (int i = 3; i >= 0; --i) win::BringWindowToTop(c[static_cast<std::size_t>(i)]->GetSafeHwnd());
    ASSERT_EQ(Order(parent, c), "abcd");
    // Each step starts from the order the step before it left, so adding or moving one changes
    // what the later ones must expect. A target position counts with the moved window already
    // taken out: in cdab, moving c to 2 leaves dab and puts c after a, giving dacb.
    struct Step {
        const char* what;
        void (*act)(const client::CommandCells&, std::uintptr_t);
        std::size_t window;
        const char* order;
    } steps[] = {
        {"to the top", [](const client::CommandCells& k, std::uintptr_t w) { k.SetWindowZ(w, 0); }, 2, "cabd"},
        {"below the first", [](const client::CommandCells& k, std::uintptr_t w) { k.SetWindowZ(w, 1); }, 3, "cdab"},
        {"down to position 2", [](const client::CommandCells& k, std::uintptr_t w) { k.SetWindowZ(w, 2); }, 2, "dacb"},
        {"beyond the count: the bottom", [](const client::CommandCells& k, std::uintptr_t w) { k.SetWindowZ(w, 1000); },
         3, "acbd"},
        {"negative: the top", [](const client::CommandCells& k, std::uintptr_t w) { k.SetWindowZ(w, -5); }, 3, "dacb"},
        {"one step up", [](const client::CommandCells& k, std::uintptr_t w) { k.IncWindowZ(w, 7); }, 1, "dabc"},
        {"up again", [](const client::CommandCells& k, std::uintptr_t w) { k.IncWindowZ(w, 0); }, 1, "dbac"},
        {"up to the top", [](const client::CommandCells& k, std::uintptr_t w) { k.IncWindowZ(w, 0); }, 1, "bdac"},
        {"the top child stays", [](const client::CommandCells& k, std::uintptr_t w) { k.IncWindowZ(w, 0); }, 1, "bdac"},
        {"one step down", [](const client::CommandCells& k, std::uintptr_t w) { k.DecWindowZ(w, 0); }, 1, "dbac"},
        {"the bottom stays", [](const client::CommandCells& k, std::uintptr_t w) { k.DecWindowZ(w, 0); }, 2, "dbac"},
    };
    for (const Step& s : steps) {
        s.act(cmd, H(c[s.window]));
        EXPECT_EQ(Order(parent, c), s.order) << s.what;
        // GetWindowZ counts from 0 at the top, so it equals the index of the window's letter in
        // the string.
        EXPECT_EQ(cmd.GetWindowZ(H(c[s.window])), static_cast<int>(Order(parent, c).find(char('a' + s.window))))
            << s.what;
    }
    EXPECT_EQ(cmd.GetWindowSiblingCount(H(c[0])), 4);
    EXPECT_EQ(cmd.GetWindowZ(H(c[2])), 3);
    KillQuonWindow(parent);
}

TEST_F(WindowHierarchy, DockedBarsKeepTheirPlaceAndAreNeverTheWindowAtTop) {
    CQuonWnd* parent = Make(0, 0, 600, 400);
    CQuonWnd* status = DockBarHost(parent, GadgetKind::StatusBar, 20);
    CQuonWnd* tool = DockBarHost(parent, GadgetKind::ToolBar, 28);
    CQuonWnd* child = Make(10, 10, 100, 100, parent);
    const std::vector<CQuonWnd*> named{status, tool, child};
    // With the status bar uppermost, the first GetWindowAtTop below has to answer 0; once the tool
    // bar is raised instead, that bar is reported.
    win::BringWindowToTop(status->GetSafeHwnd());
    const std::string before = Order(parent, named);
    for (CQuonWnd* bar : {status, tool}) {
        cmd.IncWindowZ(H(bar), 0);
        cmd.DecWindowZ(H(bar), 0);
    }
    EXPECT_EQ(Order(parent, named), before);
    EXPECT_EQ(cmd.GetWindowAtTop(H(parent)), 0u) << "a status-bar host at the top is not reported";
    win::BringWindowToTop(tool->GetSafeHwnd());
    EXPECT_EQ(cmd.GetWindowAtTop(H(parent)), H(tool));
    // Children stay below the bars: the child is its parent's top child, bars skipped.
    const std::string now = Order(parent, named);
    EXPECT_EQ(now.back(), 'c');
    // The child is already first among the children that are not bars, so a step up must not lift
    // it over a bar.
    cmd.IncWindowZ(H(child), 0);
    EXPECT_EQ(Order(parent, named), now);

    // The foreground window when it is a top-level window of the runtime.
    win::SetForegroundWindow(parent->GetSafeHwnd());
    // With 0 in place of a window, the command asks about the foreground window.
    EXPECT_EQ(cmd.GetWindowAtTop(0), H(parent));
    KillQuonWindow(parent);
}

TEST_F(WindowHierarchy, IncreasingTheSecondTopLevelWindowDoesNotMakeItTopmost) {
    CQuonWnd* a = Make(0, 0, 100, 100);
    CQuonWnd* b = Make(200, 0, 100, 100);
    win::BringWindowToTop(a->GetSafeHwnd());
    const int z = cmd.GetWindowZ(H(b));
    // Raising a puts at least one window above b; at position 0 there would be no step up to
    // observe.
    ASSERT_GT(z, 0);
    cmd.IncWindowZ(H(b), 0);
    EXPECT_EQ(cmd.GetWindowZ(H(b)), z - 1);
    // Reaching the top must be a plain change of order: the topmost style would keep b above
    // ordinary windows even after another one is raised.
    EXPECT_FALSE(b->GetExStyle() & win::WS_EX_TOPMOST);
    KillQuonWindow(a);
    KillQuonWindow(b);
}

TEST_F(WindowHierarchy, ReparentingMovesTheWindowBetweenTheListsAndRefusesLoops) {
    CQuonWnd* a = Make(0, 0, 400, 300);
    CQuonWnd* b = Make(500, 0, 400, 300);
    CQuonWnd* child = Make(10, 10, 100, 80, a);
    // The grandchild serves twice: as a forbidden parent for child, and at the end as proof that
    // killing a reaches the whole subtree.
    CQuonWnd* grandchild = Make(5, 5, 40, 30, child);
    EXPECT_EQ(cmd.GetWindowParent(H(child)), H(a));
    EXPECT_EQ(cmd.GetWindowChildCount(H(a)), 1);

    cmd.SetWindowParent(H(child), H(b));
    EXPECT_EQ(cmd.GetWindowParent(H(child)), H(b));
    EXPECT_EQ(cmd.GetWindowChildCount(H(a)), 0);
    EXPECT_EQ(cmd.GetWindowChild(H(b), 0), H(child));
    EXPECT_EQ(win::GetParent(child->GetSafeHwnd()), b->GetSafeHwnd());

    // To the top level: the end of the top-level list, without the child style.
    const int count = CountWindows();
    cmd.SetWindowParent(H(child), 0);
    EXPECT_EQ(cmd.GetWindowParent(H(child)), 0u);
    EXPECT_EQ(cmd.GetWindowChildCount(H(b)), 0);
    EXPECT_EQ(CountWindows(), count + 1);
    // Indexes start at 0, so the old count is the index of the entry just appended.
    EXPECT_EQ(H(GetWindowByIndexCore(count)), H(child));
    EXPECT_FALSE(child->GetStyle() & win::WS_CHILD);
    // The child state is held twice, as a platform style and as a runtime flag, and both have to
    // change together.
    EXPECT_FALSE(child->flags & kWindowChild);

    // And back under a window, at the end of its children.
    CQuonWnd* other = Make(0, 0, 10, 10, a);
    cmd.SetWindowParent(H(child), H(a));
    EXPECT_EQ(CountWindows(), count);
    // other was made under a first and holds index 0, so the returning child is appended at 1. An
    // index past the end or below 0 gives 0.
    EXPECT_EQ(cmd.GetWindowChild(H(a), 1), H(child));
    EXPECT_EQ(cmd.GetWindowChild(H(a), 0), H(other));
    EXPECT_EQ(cmd.GetWindowChild(H(a), 2), 0u);
    EXPECT_EQ(cmd.GetWindowChild(H(a), -1), 0u);
    EXPECT_TRUE(child->GetStyle() & win::WS_CHILD);

    // Under itself or its own descendant the tree would become a loop: nothing changes.
    cmd.SetWindowParent(H(child), H(grandchild));
    cmd.SetWindowParent(H(child), H(child));
    EXPECT_EQ(cmd.GetWindowParent(H(child)), H(a));
    EXPECT_EQ(cmd.GetWindowParent(H(grandchild)), H(child));

    const std::uintptr_t grandchildHandle = H(grandchild);  // read before the window goes
    KillQuonWindow(a);
    EXPECT_EQ(WindowFromHandle(grandchildHandle), nullptr) << "the moved child went with its new parent";
    KillQuonWindow(b);
}

TEST_F(WindowHierarchy, TheFirstWindowOfTheTopLevelListIsTheMainWindow) {
    WindowCreationRecord record{};
    record.popup = 1;
    CQuonWnd* main = CreateQuonWindow(&record);
    host::Host().mainWindow = main;
    CQuonWnd* window = Make(0, 0, 100, 100);
    EXPECT_EQ(cmd.GetWindowByIndex(H(window), 0), H(main));
    EXPECT_EQ(cmd.GetWindowByIndex(H(window), 1), H(window));
    EXPECT_EQ(cmd.GetWindowCount(H(window)), 2);
    KillQuonWindow(window);
    // Cleared before the kill, so the host state keeps no pointer to a dead window; shutdown is
    // reset last, so that it does not carry over into later tests.
    host::Host().mainWindow = nullptr;
    KillQuonWindow(main);
    host::Host().shutdown = false;
}

TEST_F(WindowHierarchy, FocusGoesToTheWindowThenToItsControl) {
    test::EngineRecorder engine;
    CQuonWnd* host = Make(0, 0, 300, 200);
    CQuonWnd* control = Make(10, 10, 50, 20, host);  // stands for the hosted control's window
    int gadget = 0;
    // The address of a local int is enough to mark the host as holding a control, because the
    // control's window is looked up in engine.controls.
    host->hostedControl = &gadget;
    host->gadgetKind = GadgetKind::Edit;
    engine.controls[host] = control->GetSafeHwnd();
    cmd.SetWindowToFocus(H(host));
    EXPECT_EQ(win::GetFocus(), control->GetSafeHwnd());
    // With no window known for the control, the focus has to stay on the host itself.
    engine.controls.clear();
    cmd.SetWindowToFocus(H(host));
    EXPECT_EQ(win::GetFocus(), host->GetSafeHwnd());
    // Detached before the kill, so that killing the host does not meet a local int as its hosted
    // control.
    host->hostedControl = nullptr;
    host->gadgetKind = GadgetKind::None;
    KillQuonWindow(host);
}

}  // namespace
}  // namespace orv::gui
