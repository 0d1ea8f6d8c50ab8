/*
 * Registers window classes, looks them up, changes them and removes them, checking both the
 * results and the last-error codes. A class is found by name or atom together with an instance, so
 * the tests register the same name under the program's module and under a second, invented
 * instance to see which one wins. Two window procedures with equal behaviour serve as markers: the
 * address a new window carries tells which class it was made from. Registrations outlive the call
 * that made them, so each test unregisters what it registered, after destroying the windows made
 * from it.
 */
#include "platform/win/classes/window_class.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/classes/class_data.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window.h"

namespace orv::platform::win {
namespace {

// ProcA and ProcB behave alike on purpose. The tests compare only their addresses, so the two must
// stay separate functions.
LRESULT ProcA(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
LRESULT ProcB(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HINSTANCE OtherInstance() {
    // The address of a static is non-null, the same on each call and shared with no other object,
    // which is all an instance handle needs here.
    static char other;
    return reinterpret_cast<HINSTANCE>(&other);
}

// Fields not passed in stay zero, and the tests rely on that when they expect no icon, no
// background and zeroed extra bytes. The name pointer is stored as given, so the string must
// outlive the structure.
WNDCLASS ClassNamed(const char* name, WNDPROC procedure = &ProcA, HINSTANCE instance = nullptr, UINT style = 0) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    return wc;
}

// Tells which class a lookup picks by making a zero-sized window and reading its procedure. A null
// result means creation failed; the last error is then left as it was for the caller to check.
WNDPROC ProcedureOfNewWindow(const char* className, HINSTANCE instance) {
    HWND hwnd = CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    // The window must go before the return, because a class that still has windows cannot be
    // unregistered and the callers unregister theirs next.
    DestroyWindow(hwnd);
    return procedure;
}

TEST(WindowClassTest, RegisteredClassIsFoundByAnyCaseOfItsNameAndByItsAtom) {
    WNDCLASS wc = ClassNamed("OrvClassLookup");
    wc.cbWndExtra = 24;
    wc.lpszMenuName = "MainMenu";
    ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);
    // Atoms made from strings start at 0xC000; values below that are integer atoms such as the
    // menu class's 32768.
    EXPECT_GE(atom, 0xC000);

    // MAKEINTATOM carries the atom in the pointer value itself, so the third entry is a number and
    // must not be read as a string.
    for (const char* name : {"OrvClassLookup", "ORVCLASSLOOKUP", MAKEINTATOM(atom)}) {
        WNDCLASS found{};
        ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), name, &found));
        EXPECT_EQ(found.lpfnWndProc, &ProcA);
        EXPECT_EQ(found.cbWndExtra, 24);
        EXPECT_EQ(found.hInstance, GetModuleHandle(nullptr));
        EXPECT_STREQ(found.lpszMenuName, "MainMenu");
        // This compares pointers, not text: the caller gets back the very name or atom it asked
        // with, not the spelling used at registration.
        EXPECT_EQ(found.lpszClassName, name);
    }
    // The class was registered with a null instance and found under GetModuleHandle(nullptr); a
    // null instance here reaches the same class, again in another case.
    EXPECT_TRUE(UnregisterClass("orvclasslookup", nullptr));
    WNDCLASS gone{};
    EXPECT_FALSE(GetClassInfo(GetModuleHandle(nullptr), "OrvClassLookup", &gone));
}

struct RegistrationFailure {
    const char* what;
    WNDCLASS wc;
    DWORD error;
};

TEST(WindowClassTest, RegistrationFailuresSetTheirErrors) {
    WNDCLASS first = ClassNamed("OrvTwice");
    ASSERT_NE(RegisterClass(&first), 0);
    WNDCLASS negativeExtra = ClassNamed("OrvNegative");
    negativeExtra.cbWndExtra = -1;
    // The two duplicates use ProcB, so they differ from the first class in more than spelling and
    // are still refused. Nothing in this table registers, so only the first class needs removing.
    const RegistrationFailure cases[] = {
        {"same name, same instance", ClassNamed("OrvTwice", &ProcB), ERROR_CLASS_ALREADY_EXISTS},
        {"same name in another case", ClassNamed("ORVTWICE", &ProcB), ERROR_CLASS_ALREADY_EXISTS},
        {"no name", ClassNamed(nullptr), ERROR_INVALID_PARAMETER},
        {"no procedure", ClassNamed("OrvNoProcedure", nullptr), ERROR_INVALID_PARAMETER},
        {"negative extra bytes", negativeExtra, ERROR_INVALID_PARAMETER},
    };
    for (const RegistrationFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the error first keeps a code left by the previous case from passing for this
        // one.
        SetLastError(0);
        EXPECT_EQ(RegisterClass(&c.wc), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    WNDCLASS otherInstance = ClassNamed("OrvTwice", &ProcB, OtherInstance());
    EXPECT_NE(RegisterClass(&otherInstance), 0) << "each instance has its own names";
    // Two removals are needed because the name is now registered twice, once for each instance.
    EXPECT_TRUE(UnregisterClass("OrvTwice", nullptr));
    EXPECT_TRUE(UnregisterClass("OrvTwice", OtherInstance()));
}

TEST(WindowClassTest, InstanceClassComesBeforeGlobalClassWhichComesBeforeNothing) {
    // The class belongs to the other instance, so only CS_GLOBALCLASS lets the program's own
    // window creation find it.
    WNDCLASS global = ClassNamed("OrvShared", &ProcA, OtherInstance(), CS_GLOBALCLASS);
    ASSERT_NE(RegisterClass(&global), 0);
    EXPECT_EQ(ProcedureOfNewWindow("OrvShared", nullptr), &ProcA) << "a global class serves every instance";

    WNDCLASS own = ClassNamed("OrvShared", &ProcB);
    ASSERT_NE(RegisterClass(&own), 0);
    EXPECT_EQ(ProcedureOfNewWindow("OrvShared", nullptr), &ProcB);
    EXPECT_TRUE(UnregisterClass("OrvShared", nullptr));
    // The global class has to go as well, or the creation below would fall back to it and succeed.
    EXPECT_TRUE(UnregisterClass("OrvShared", OtherInstance()));

    SetLastError(0);
    EXPECT_EQ(ProcedureOfNewWindow("OrvShared", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// The host copies the system's menu class and registers the copy under its own instance with its
// own procedure, which then forwards to the procedure it copied.
TEST(WindowClassTest, MenuClassCanBeCopiedAndRegisteredUnderTheProgramsInstance) {
    WNDCLASS menuClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, "#32768", &menuClass));
    ASSERT_NE(menuClass.lpfnWndProc, nullptr);
    EXPECT_EQ(menuClass.hInstance, nullptr);
    // Kept before the structure is overwritten, to show later that the system's class still has
    // this procedure.
    WNDPROC systemProcedure = menuClass.lpfnWndProc;

    menuClass.hInstance = GetModuleHandle(nullptr);
    menuClass.lpfnWndProc = &ProcB;
    EXPECT_EQ(RegisterClass(&menuClass), 32768) << "\"#32768\" names the integer atom 32768";

    WNDCLASS program{};
    ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), MAKEINTATOM(32768), &program));
    EXPECT_EQ(program.lpfnWndProc, &ProcB);
    WNDCLASS system{};
    ASSERT_TRUE(GetClassInfo(nullptr, "#32768", &system));
    EXPECT_EQ(system.lpfnWndProc, systemProcedure) << "the system's class is unchanged";
    // The same name gives two answers: the program's instance finds its copy, while an instance
    // with no copy falls through to the system's class.
    EXPECT_EQ(ProcedureOfNewWindow("#32768", nullptr), &ProcB);
    EXPECT_EQ(ProcedureOfNewWindow("#32768", OtherInstance()), systemProcedure);

    EXPECT_TRUE(UnregisterClass("#32768", nullptr));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClass("#32768", nullptr)) << "the system's class is not the program's to remove";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST(WindowClassTest, ClassWithWindowsCannotBeUnregistered) {
    WNDCLASS wc = ClassNamed("OrvBusy");
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindowEx(0, "OrvBusy", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SetLastError(0);
    EXPECT_FALSE(UnregisterClass("OrvBusy", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("OrvBusy", nullptr));
}

TEST(WindowClassTest, ClassValuesAreSharedByTheClassesWindowsAndReachOnlyNewWindowsProcedures) {
    WNDCLASS wc = ClassNamed("OrvClassDataClass", &ProcA, nullptr, CS_DBLCLKS);
    // Two slots, at offsets 0 and sizeof(LONG_PTR). With 8-byte values that is 16 bytes, so offset
    // 16 is the first one past the end, as the failure table below uses.
    wc.cbClsExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = reinterpret_cast<HCURSOR>(std::intptr_t{0x100});
    const ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);
    HWND first = CreateWindowEx(0, "OrvClassDataClass", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowEx(0, "OrvClassDataClass", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(first && second);

    struct Case {
        const char* what;
        int index;
        LONG_PTR before;
        LONG_PTR after;
    };
    // The before values are what registration left: the cursor and style set above, and zero for
    // the rest. The negative value in the second slot shows that a signed value survives the trip.
    const Case cases[] = {
        {"cursor", GCLP_HCURSOR, 0x100, 0x200},
        {"icon", GCLP_HICON, 0, 0x300},
        {"background", GCLP_HBRBACKGROUND, 0, 6},
        {"style", GCL_STYLE, static_cast<LONG_PTR>(CS_DBLCLKS), static_cast<LONG_PTR>(CS_HREDRAW | CS_VREDRAW)},
        {"second extra slot", static_cast<int>(sizeof(LONG_PTR)), 0, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written through one window and read through the other, so a value kept per window would
        // fail. The setter returns the previous value.
        EXPECT_EQ(SetClassLongPtr(first, c.index, c.after), static_cast<ULONG_PTR>(c.before));
        EXPECT_EQ(GetClassLongPtr(second, c.index), static_cast<ULONG_PTR>(c.after)) << "one class, one value";
    }
    EXPECT_EQ(GetClassLongPtr(first, GCW_ATOM), atom);

    // A new class procedure goes to windows made afterwards; existing windows keep theirs.
    EXPECT_EQ(SetClassLongPtr(first, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcB)),
              reinterpret_cast<ULONG_PTR>(&ProcA));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(first, GWLP_WNDPROC)), &ProcA);
    EXPECT_EQ(ProcedureOfNewWindow("OrvClassDataClass", nullptr), &ProcB);

    struct Failure {
        const char* what;
        HWND hwnd;
        int index;
        LONG_PTR value;
        DWORD error;
    };
    // GCW_ATOM was read successfully above, so its failure here concerns writing only.
    const Failure failures[] = {
        {"index past the extra bytes", first, 2 * static_cast<int>(sizeof(LONG_PTR)), 1, ERROR_INVALID_INDEX},
        {"read-only index", first, GCW_ATOM, 1, ERROR_INVALID_INDEX},
        {"unknown negative index", first, -1000, 1, ERROR_INVALID_INDEX},
        {"null procedure", first, GCLP_WNDPROC, 0, ERROR_INVALID_PARAMETER},
        {"made-up window", reinterpret_cast<HWND>(std::intptr_t{0x2468}), GCLP_HCURSOR, 1, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        SetLastError(0);
        EXPECT_EQ(SetClassLongPtr(f.hwnd, f.index, f.value), 0u);
        EXPECT_EQ(GetLastError(), f.error);
    }
    // The refused null procedure must leave the earlier change to ProcB in place.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetClassLongPtr(second, GCLP_WNDPROC)), &ProcB);
    DestroyWindow(first);
    DestroyWindow(second);
    EXPECT_TRUE(UnregisterClass("OrvClassDataClass", nullptr));
}

}  // namespace
}  // namespace orv::platform::win
