// Modules built into the program, loaded and resolved by name like libraries, the test switches
// that make a module or one of its exports missing, and the lookup of a declared export, which
// checks the type it was registered with.

#include "platform/dll/built_in_modules.h"

#include <gtest/gtest.h>

#include "platform/dll/library.h"

namespace orv::platform::dll {
namespace {

// Drives the registry of built-in modules through the same LoadLibrary, GetProcAddress and
// FreeLibrary calls that serve real library files. The exports are tiny functions with different
// return values, so calling a resolved address shows which entry of the table it came from.
// Registrations, switches and load counts live outside the tests and carry over from one to the
// next. A test therefore registers, loads, looks up and frees, and whatever the fixture does not
// undo it undoes itself.
int AnswerOne() { return 1; }
int AnswerTwo() { return 2; }

void* Address(int (*function)()) { return reinterpret_cast<void*>(function); }
// The cast must name the function's real type, as calling through another is undefined behaviour;
// pass only addresses of int functions without parameters. A null address is not caught here and
// would crash the test.
int Call(void* address) { return reinterpret_cast<int (*)()>(address)(); }

class BuiltInModules : public ::testing::Test {
 protected:
    void SetUp() override {
        RegisterBuiltInModule("orvtest_a.dll", {{"One", Address(&AnswerOne)}, {"Two", Address(&AnswerTwo)}});
    }
    // Runs after a failed ASSERT too, so a switch left on by a test that stopped early cannot hide
    // modules from the next one. Only these two names are unregistered; a test that registers
    // another does that at its own end.
    void TearDown() override {
        ClearBuiltInModuleSwitches();
        UnregisterBuiltInModule("orvtest_a.dll");
        UnregisterBuiltInModule("libm.so.6");
    }
};

TEST_F(BuiltInModules, LoadsByNameAndResolvesExportsFromItsTable) {
    HMODULE module = LoadLibrary("ORVTEST_A.DLL");  // library names ignore case
    ASSERT_NE(module, nullptr);
    // This second load returns the same handle and is the second one counted below, so two frees
    // are needed.
    EXPECT_EQ(module, LoadLibrary("orvtest_a.dll"));
    EXPECT_EQ(Call(GetProcAddress(module, "One")), 1);
    EXPECT_EQ(Call(GetProcAddress(module, "Two")), 2);
    EXPECT_EQ(GetProcAddress(module, "one"), nullptr);  // export names are exact
    EXPECT_EQ(GetProcAddress(module, "Three"), nullptr);
    // The function is part of the test program, not of a library file's image, so the address
    // counts as outside the library.
    EXPECT_FALSE(IsAddressInLibrary(module, reinterpret_cast<std::uintptr_t>(GetProcAddress(module, "One"))));

    // Every load is counted until it is freed; freeing more than was loaded fails.
    EXPECT_EQ(BuiltInModuleLoadCount("orvtest_a.dll"), 2);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(BuiltInModuleLoadCount("orvtest_a.dll"), 0);
    EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(BuiltInModules, AFurtherRegistrationAddsExportsAndReplacesAddresses) {
    RegisterBuiltInModule("orvtest_a.dll",
                          {{"One", Address(&AnswerTwo)}, {"Three", Address(&AnswerOne)}, {"", nullptr}});
    HMODULE module = LoadLibrary("orvtest_a.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Call(GetProcAddress(module, "One")), 2);
    // The second table does not mention Two, so the entry from SetUp still answers 2, while One
    // has moved from AnswerOne to AnswerTwo.
    EXPECT_EQ(Call(GetProcAddress(module, "Two")), 2);
    EXPECT_EQ(Call(GetProcAddress(module, "Three")), 1);
    FreeLibrary(module);
}

TEST_F(BuiltInModules, SwitchesMakeAModuleOrOneExportMissing) {
    struct Case {
        const char* what;
        const char* module;      // switched off, or null
        const char* exportName;  // switched off, or null
        bool loads;
        bool oneFound;
        bool twoFound;
    };
    const Case cases[] = {
        {"nothing switched off", nullptr, nullptr, true, true, true},
        {"the module", "orvtest_a.dll", nullptr, false, false, false},
        {"the module, by another case", "OrvTest_A.dll", nullptr, false, false, false},
        {"one export", nullptr, "One", true, false, true},
        {"an export it never had", nullptr, "Nine", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.module) SetBuiltInModuleMissing(c.module, true);
        if (c.exportName) SetBuiltInExportMissing("orvtest_a.dll", c.exportName, true);
        HMODULE module = LoadLibrary("orvtest_a.dll");
        EXPECT_EQ(module != nullptr, c.loads);
        // In the rows where the module does not load, the handle is null, and both lookups are
        // expected to give null for it.
        EXPECT_EQ(GetProcAddress(module, "One") != nullptr, c.oneFound);
        EXPECT_EQ(GetProcAddress(module, "Two") != nullptr, c.twoFound);
        if (module) FreeLibrary(module);
        // Without this the next row would inherit the switches: the module row would keep the "one
        // export" row from loading at all.
        ClearBuiltInModuleSwitches();
        EXPECT_EQ(BuiltInModuleLoadCount("orvtest_a.dll"), 0);
    }
}

TEST_F(BuiltInModules, AnExportSwitchedOffIsMissingThroughAHandleLoadedBefore) {
    HMODULE module = LoadLibrary("orvtest_a.dll");
    ASSERT_NE(module, nullptr);
    SetBuiltInExportMissing("orvtest_a.dll", "Two", true);
    // Switches are consulted at each lookup, not fixed at load time, so the same handle loses Two
    // here and gets it back once they are cleared.
    EXPECT_EQ(GetProcAddress(module, "Two"), nullptr);
    EXPECT_NE(GetProcAddress(module, "One"), nullptr);
    ClearBuiltInModuleSwitches();
    EXPECT_NE(GetProcAddress(module, "Two"), nullptr);
    FreeLibrary(module);
}

TEST_F(BuiltInModules, AnExportSwitchedOffBeforeItIsRegisteredStaysOff) {
    // The switch is held by name, even for a module nobody has registered yet, and the
    // registration that follows does not reset it.
    SetBuiltInExportMissing("orvtest_late.dll", "Late", true);
    RegisterBuiltInModule("orvtest_late.dll", {{"Late", Address(&AnswerOne)}});
    HMODULE module = LoadLibrary("orvtest_late.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "Late"), nullptr);
    ClearBuiltInModuleSwitches();
    EXPECT_NE(GetProcAddress(module, "Late"), nullptr);
    FreeLibrary(module);
    UnregisterBuiltInModule("orvtest_late.dll");
}

TEST_F(BuiltInModules, ANameSwitchedOffNeverReachesTheSystemLoader) {
    // The C maths library is on every system this runs on, so the system loader would find it.
    HMODULE system = LoadLibrary("libm.so.6");
    // Proves that the system loader finds the file, so the null further down can only come from
    // the switch.
    ASSERT_NE(system, nullptr);
    FreeLibrary(system);
    SetBuiltInModuleMissing("libm.so.6", true);
    EXPECT_EQ(LoadLibrary("libm.so.6"), nullptr);
    // Switching a name off does not register it as a built-in module.
    EXPECT_FALSE(IsBuiltInModule("libm.so.6"));
}

TEST_F(BuiltInModules, AnUnregisteredModuleKeepsItsHandleButAnswersNoExports) {
    HMODULE module = LoadLibrary("orvtest_a.dll");
    ASSERT_NE(module, nullptr);
    UnregisterBuiltInModule("orvtest_a.dll");
    EXPECT_FALSE(IsBuiltInModule("orvtest_a.dll"));
    EXPECT_EQ(GetProcAddress(module, "One"), nullptr);
    // The load made before unregistering is still counted, so it can be freed.
    EXPECT_TRUE(FreeLibrary(module));
    // Unregistered, the name is the system loader's again, which has no such file.
    EXPECT_EQ(LoadLibrary("orvtest_a.dll"), nullptr);
}

TEST_F(BuiltInModules, TheSystemModuleExportsWhatCallersProbeFor) {
    RegisterSystemModules();
    // Repeated on purpose: a second registration must do no harm.
    RegisterSystemModules();
    HMODULE kernel = LoadLibrary("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(GetProcAddress(kernel, "GetLocaleInfoEx"), nullptr);
    FreeLibrary(kernel);
}

int Twice(int value) { return 2 * value; }

constexpr TypedExport<int (*)()> kOne{"One"};
constexpr TypedExport<int (*)()> kTwo{"Two"};
// Shares its name with kOne but not its type, so looking it up while kOne is registered is a
// mismatch.
constexpr TypedExport<int (*)(int)> kOneTakingAnInt{"One"};

TEST_F(BuiltInModules, ADeclaredExportResolvesAsItsType) {
    // One is stored with its type, Two as a bare address with no type to compare against.
    RegisterBuiltInModule("orvtest_typed.dll", {{kOne, &AnswerOne}, {"Two", Address(&AnswerTwo)}});
    HMODULE module = LoadLibrary("orvtest_typed.dll");
    ASSERT_NE(module, nullptr);
    struct Case {
        const char* what;
        const char* off;  // the export switched off, or null
        TypedExport<int (*)()> declaration;
        // Zero can mean "not found" because the functions registered here return 1 and 2.
        int answer;  // 0: not found
    };
    const Case cases[] = {
        {"registered with its type", nullptr, kOne, 1},
        {"registered by address only, taken as declared", nullptr, kTwo, 2},
        {"switched off", "One", kOne, 0},
        {"not exported", nullptr, TypedExport<int (*)()>{"Three"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.off) SetBuiltInExportMissing("orvtest_typed.dll", c.off, true);
        int (*function)() = GetProcAddress(module, c.declaration);
        EXPECT_EQ(function != nullptr, c.answer != 0);
        if (function) {
            EXPECT_EQ(function(), c.answer);
        }
        // The typed and the untyped lookup must agree, also when both find nothing.
        EXPECT_EQ(reinterpret_cast<void*>(function), GetProcAddress(module, c.declaration.name));
        ClearBuiltInModuleSwitches();
    }
    // Registered again under another type, the same name resolves as that type.
    RegisterBuiltInModule("orvtest_typed.dll", {{kOneTakingAnInt, &Twice}});
    // The new registration replaced the type along with the address; with the old type still
    // recorded, this lookup would end the program.
    EXPECT_EQ(GetProcAddress(module, kOneTakingAnInt)(21), 42);
    FreeLibrary(module);
    UnregisterBuiltInModule("orvtest_typed.dll");
}

// A library file records no types, so the name alone decides and the caller must declare the right
// signature.
TEST_F(BuiltInModules, ADeclaredExportOfALibraryFileResolvesByItsName) {
    HMODULE maths = LoadLibrary("libm.so.6");
    ASSERT_NE(maths, nullptr);
    double (*cosine)(double) = GetProcAddress(maths, TypedExport<double (*)(double)>{"cos"});
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(maths, TypedExport<double (*)(double)>{"orvtest_nothing"}), nullptr);
    FreeLibrary(maths);
}

// Does not use the fixture, so it registers, clears and unregisters everything itself.
TEST(BuiltInModulesDeathTest, ALookupAsAnotherTypeEndsTheProgramNamingBothTypes) {
    // In this style the child process starts the program afresh and runs this test from its
    // beginning, so the registration and load above the death check happen there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterBuiltInModule("orvtest_typed.dll", {{kOne, &AnswerOne}});
    HMODULE module = LoadLibrary("orvtest_typed.dll");
    ASSERT_NE(module, nullptr);
    // Only the child dies; the parent goes on with its module still loaded. The message names the
    // registered type first, then the requested one.
    EXPECT_DEATH(GetProcAddress(module, kOneTakingAnInt),
                 "export One is registered as int \\(\\*\\)\\(\\) and looked up as int \\(\\*\\)\\(int\\)");
    // Switched off, the export is not found, so there is nothing to check.
    SetBuiltInExportMissing("orvtest_typed.dll", "One", true);
    EXPECT_EQ(GetProcAddress(module, kOneTakingAnInt), nullptr);
    ClearBuiltInModuleSwitches();
    FreeLibrary(module);
    UnregisterBuiltInModule("orvtest_typed.dll");
}

}  // namespace
}  // namespace orv::platform::dll
