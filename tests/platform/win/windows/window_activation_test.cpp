/*
 * Checks which messages a change of activation, focus or enabled state sends, in what order, and
 * which window ends up active or focused. Windows of the logging class record what reaches them;
 * the fixture reduces that log to a fixed set of messages, which tests compare as a sequence. The
 * tests rely on a visible popup becoming active when it is made, so the order of the Make calls
 * sets the starting state. A test that compares messages clears the log first, which keeps the
 * traffic of creation out.
 */
#include "platform/win/windows/window_activation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using ::testing::ElementsAre;
using window_tests::LoggedMessage;

// A message as the tests compare it: window, number, and the parameters that name windows or states.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Compares all four fields, which is what ElementsAre needs to match a whole sequence.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen;
// without it a failed match would print raw bytes.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{" << seen.hwnd << ", 0x" << std::hex << seen.message << ", " << seen.wParam << ", " << seen.lParam << "}";
}

// Messages not listed here are left out of the comparison, so painting or creation messages in
// between do not upset an expected sequence.
constexpr UINT kActivationMessages[] = {WM_NCACTIVATE, WM_ACTIVATE,   WM_SETFOCUS,          WM_KILLFOCUS,
                                        WM_ENABLE,     WM_CANCELMODE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};

class WindowActivationTest : public window_tests::WindowTest {
 protected:
    // The activation, focus, enable and placement messages logged so far, in order.
    std::vector<Seen> Seen_() const {
        std::vector<Seen> seen;
        // The log is the outer loop, which keeps the order of arrival; the wanted numbers are
        // distinct, so a message is added at most once.
        for (const LoggedMessage& m : Logged())
            for (UINT wanted : kActivationMessages)
                if (m.message == wanted) {
                    // The two placement messages carry a pointer to a WINDOWPOS in lParam, an
                    // address no test can predict, so their parameters are compared as 0.
                    const bool windowParams = m.message != WM_WINDOWPOSCHANGING && m.message != WM_WINDOWPOSCHANGED;
                    seen.push_back(Seen{m.hwnd, m.message, windowParams ? m.wParam : 0, windowParams ? m.lParam : 0});
                }
        return seen;
    }
};

WPARAM W(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }
LPARAM L(HWND hwnd) { return reinterpret_cast<LPARAM>(hwnd); }

TEST_F(WindowActivationTest, ActivatingAnotherWindowSendsItsMessagesInOrder) {
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    HWND b = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetActiveWindow(), b);
    ASSERT_EQ(GetFocus(), b);
    ClearLog();

    EXPECT_EQ(SetActiveWindow(a), b);

    // The window is raised first, since b was stacked above it. Then b is told that it loses
    // activation and a that it gains it, each WM_ACTIVATE naming the other window in lParam. The
    // focus moves last: WM_KILLFOCUS names the window gaining it, WM_SETFOCUS the one losing it.
    EXPECT_THAT(Seen_(), ElementsAre(Seen{a, WM_WINDOWPOSCHANGING, 0, 0}, Seen{a, WM_WINDOWPOSCHANGED, 0, 0},
                                     Seen{b, WM_NCACTIVATE, 0, 0}, Seen{b, WM_ACTIVATE, WA_INACTIVE, L(a)},
                                     Seen{a, WM_NCACTIVATE, 1, 0}, Seen{a, WM_ACTIVATE, WA_ACTIVE, L(b)},
                                     Seen{b, WM_KILLFOCUS, W(a), 0}, Seen{a, WM_SETFOCUS, W(b), 0}));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr) << "the activated window is raised to the top";

    ClearLog();
    EXPECT_EQ(SetActiveWindow(a), a);
    EXPECT_TRUE(Seen_().empty()) << "activating the active window changes nothing";
}

TEST_F(WindowActivationTest, ActivationPassesOnWhenTheActiveWindowGoes) {
    // Indices into the window list of each case; being unscoped, they convert to int and fit the
    // case's fields.
    enum { owner, owned, plain, disabled, hidden };
    struct Case {
        const char* what;
        int active;                      // activated before the step
        std::function<void(HWND)> step;  // done to the active window
        std::optional<int> expected;     // active afterwards; nothing for none
    };
    const auto hide = [](HWND h) { ShowWindow(h, SW_HIDE); };
    const auto minimise = [](HWND h) { ShowWindow(h, SW_MINIMIZE); };
    const auto destroy = [](HWND h) { DestroyWindow(h); };
    const auto disable = [](HWND h) { EnableWindow(h, 0); };
    // For the stack hidden, disabled, plain, owned, owner, a search from the top passes over the
    // first two and finds plain. Once plain itself is hidden, the next candidate is owned. An
    // owned window that goes hands over to its owner instead, although plain is higher.
    const Case cases[] = {
        {"hidden owned window passes to its owner", owned, hide, owner},
        {"destroyed owned window passes to its owner", owned, destroy, owner},
        {"minimised owner passes to the top visible enabled window", owner, minimise, plain},
        {"hidden plain window skips the disabled and hidden ones", plain, hide, owned},
        {"disabling keeps the window active", plain, disable, plain},
        {"destroying the owner takes its owned window along", owner, destroy, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Z order afterwards, top first: hidden, disabled, plain, owned, owner.
        std::vector<HWND> w(5);
        // The owner comes first because its handle is needed to create the owned window.
        w[owner] = Make(WS_POPUP | WS_VISIBLE);
        w[owned] = Make(WS_POPUP | WS_VISIBLE, w[owner]);
        w[plain] = Make(WS_POPUP | WS_VISIBLE);
        w[disabled] = Make(WS_POPUP | WS_VISIBLE | WS_DISABLED);
        w[hidden] = Make(WS_POPUP);
        // Activation raises a window, so it comes before the restacking. Each window is then put
        // on top in turn, and the last one listed ends up highest.
        SetActiveWindow(w[static_cast<std::size_t>(c.active)]);
        for (int i : {owner, owned, plain, disabled, hidden})
            SetWindowPos(w[static_cast<std::size_t>(i)], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Makes sure that restacking left the active window as it was, so the step starts from the
        // state its case names.
        ASSERT_EQ(GetActiveWindow(), w[static_cast<std::size_t>(c.active)]);
        c.step(w[static_cast<std::size_t>(c.active)]);
        EXPECT_EQ(GetActiveWindow(), c.expected ? w[static_cast<std::size_t>(*c.expected)] : nullptr);
        // The step may have destroyed a window, and destroying the owner here takes the owned one
        // with it, so each handle is tested first.
        for (HWND h : w)
            if (IsWindow(h)) DestroyWindow(h);
    }
    // Each case destroyed its own windows, so none is left to be active.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowActivationTest, FocusMovesWithinTheActiveWindowAndLeavesWhatIsDisabledHiddenOrDestroyed) {
    HWND other = Make(WS_POPUP | WS_VISIBLE);
    HWND top = Make(WS_POPUP);
    HWND panel = Make(WS_CHILD | WS_VISIBLE, top);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, panel);
    // SW_SHOWNA shows the window without activating it: top now lies above other while other stays
    // active, so the later activation sends no placement messages.
    ShowWindow(top, SW_SHOWNA);
    ASSERT_EQ(GetActiveWindow(), other);

    // Focusing a child of an inactive window activates that window first (already on top: no
    // raising), whose default handling focuses it; the focus then moves on to the child.
    ClearLog();
    // The result is top, not other, because the activation inside this call has already given top
    // the focus.
    EXPECT_EQ(SetFocus(edit), top);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_THAT(Seen_(), ElementsAre(Seen{other, WM_NCACTIVATE, 0, 0}, Seen{other, WM_ACTIVATE, WA_INACTIVE, L(top)},
                                     Seen{top, WM_NCACTIVATE, 1, 0}, Seen{top, WM_ACTIVATE, WA_ACTIVE, L(other)},
                                     Seen{other, WM_KILLFOCUS, W(top), 0}, Seen{top, WM_SETFOCUS, W(other), 0},
                                     Seen{top, WM_KILLFOCUS, W(edit), 0}, Seen{edit, WM_SETFOCUS, W(top), 0}));

    // Disabling an ancestor of the focus window drops the focus, in Windows' order.
    ClearLog();
    // The result tells whether the window was disabled before the call: zero here, nonzero when it
    // is enabled again below.
    EXPECT_FALSE(EnableWindow(panel, 0));
    EXPECT_FALSE(IsWindowEnabled(panel));
    EXPECT_TRUE(IsWindowEnabled(edit)) << "a window's own state, not its ancestors'";
    EXPECT_EQ(GetFocus(), nullptr);
    // The focus is lost between the cancel and the enable message; the 0 in WM_KILLFOCUS means
    // that no window receives it.
    EXPECT_THAT(Seen_(), ElementsAre(Seen{panel, WM_CANCELMODE, 0, 0}, Seen{edit, WM_KILLFOCUS, 0, 0},
                                     Seen{panel, WM_ENABLE, 0, 0}));
    EXPECT_EQ(SetFocus(edit), nullptr) << "a window under a disabled one takes no focus";
    EXPECT_EQ(GetFocus(), nullptr);
    ClearLog();
    EXPECT_TRUE(EnableWindow(panel, 1));
    EXPECT_TRUE(EnableWindow(panel, 1) == 0) << "was enabled already";
    // Two calls but one message: enabling an enabled window sends nothing. Nor does the focus
    // return by itself, as no WM_SETFOCUS appears.
    EXPECT_THAT(Seen_(), ElementsAre(Seen{panel, WM_ENABLE, 1, 0}));

    // Hiding or destroying the focus window gives the focus to its parent.
    SetFocus(edit);
    ShowWindow(edit, SW_HIDE);
    EXPECT_EQ(GetFocus(), panel);
    DestroyWindow(panel);
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowActivationTest, WindowThatHandlesActivationItselfLosesNothingButTheOldFocus) {
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    // Made hidden, so a keeps activation and focus until SetForegroundWindow is called.
    HWND b = Make(WS_POPUP);
    SetHook([b](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == b && message == WM_ACTIVATE) return 0;  // no DefWindowProc: nobody takes the focus
        return std::nullopt;
    });
    ASSERT_EQ(GetFocus(), a);
    ClearLog();
    EXPECT_TRUE(SetForegroundWindow(b));
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(GetFocus(), nullptr);
    const std::vector<Seen> seen = Seen_();
    ASSERT_FALSE(seen.empty());
    // Focus normally follows from the default handling of WM_ACTIVATE, which the hook replaces for
    // b. The old window still loses the focus, to nobody, and no WM_SETFOCUS comes after. The
    // extra parentheses keep the macro from splitting its argument at the commas.
    EXPECT_EQ(seen.back(), (Seen{a, WM_KILLFOCUS, 0, 0}));
}

TEST_F(WindowActivationTest, BringWindowToTopRaisesAndActivatesTopLevelWindowsOnly) {
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    HWND first = Make(WS_CHILD | WS_VISIBLE, a);
    // A new child goes below its siblings, so this one starts under the first and raising it has a
    // visible effect.
    HWND second = Make(WS_CHILD | WS_VISIBLE, a);
    HWND b = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetActiveWindow(), b);

    ASSERT_TRUE(BringWindowToTop(second));
    EXPECT_EQ(GetWindow(a, GW_CHILD), second);
    EXPECT_EQ(GetActiveWindow(), b) << "raising a child activates nothing";
    ASSERT_TRUE(BringWindowToTop(a));
    EXPECT_EQ(GetActiveWindow(), a);
    // GW_HWNDPREV gives the window directly above, so a now lies immediately over b.
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    (void)first;
}

TEST_F(WindowActivationTest, BadHandlesChangeNothing) {
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    // Never shown, so creating and destroying it leaves a active.
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    const HWND madeUp = reinterpret_cast<HWND>(std::intptr_t{0x13579});
    // Two kinds of bad handle: one that named a window until it was destroyed, and one that no
    // creation call returned.
    for (HWND bad : {gone, madeUp}) {
        SetLastError(0);
        EXPECT_EQ(SetActiveWindow(bad), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(SetForegroundWindow(bad));
        EXPECT_EQ(SetFocus(bad), nullptr);
        EXPECT_FALSE(EnableWindow(bad, 0));
        EXPECT_FALSE(IsWindowEnabled(bad));
        EXPECT_FALSE(BringWindowToTop(bad));
        // Checked after the whole set of calls for each handle, so a failing call that still moved
        // activation or focus would show here.
        EXPECT_EQ(GetActiveWindow(), a);
        EXPECT_EQ(GetFocus(), a);
    }
    // The desktop window has a real handle, yet it can be neither activated nor focused, and a
    // stays active.
    EXPECT_EQ(SetActiveWindow(GetDesktopWindow()), nullptr);
    EXPECT_EQ(SetFocus(GetDesktopWindow()), nullptr);
    EXPECT_EQ(GetActiveWindow(), a);
}

}  // namespace
}  // namespace orv::platform::win
