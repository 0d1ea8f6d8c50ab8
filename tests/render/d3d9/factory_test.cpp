// The factory's loading of D3DX and "d3d9.dll" by name, each way it can fail, the choice of an older
// D3DX, and the adapters' display modes.
#include <string>
#include <vector>

#include "platform/d3d9/direct3d9.h"
#include "platform/dll/built_in_modules.h"
#include "platform/dll/library.h"
#include "render/d3d9/native/native_exports.h"
#include "render/d3d9/native/native_modules.h"
#include "render/d3d9/native/native_state.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::render::d3d9::test {
namespace {

namespace dll = platform::dll;

// Serves two tests: each entry is switched off in turn to see Initialise fail, and the whole list
// is copied to build an older D3DX. An entry the factory comes to need must be added here, or the
// copies will lack it.
const char* const kD3DXEntries[] = {
    "D3DXCheckTextureRequirements",
    "D3DXCreateTexture",
    "D3DXCreateVolumeTextureFromFileExA",
    "D3DXCreateCubeTextureFromFileExA",
    "D3DXCreateTextureFromFileExA",
    "D3DXFrameDestroy",
    "D3DXLoadMeshFromXA",
    "D3DXLoadMeshHierarchyFromXA",
    "D3DXCleanMesh",
    "D3DXCreateMeshFVF",
    "D3DXCreateEffectFromFileA",
    "D3DXMatrixPerspectiveFovLH",
};

// Newest first, the order in which the factory is expected to try them.
const char* const kD3DXNames[] = {"d3dx9_36.dll", "d3dx9_35.dll", "d3dx9_34.dll",
                                  "d3dx9_33.dll", "d3dx9_32.dll", "d3dx9_31.dll"};

// Adds up the load counts of "d3d9.dll" and each D3DX name; 0 after Shutdown means that every load
// was matched by a release.
std::int32_t LoadsOfEveryLibrary() {
    std::int32_t loads = dll::BuiltInModuleLoadCount("d3d9.dll");
    for (const char* name : kD3DXNames) loads += dll::BuiltInModuleLoadCount(name);
    return loads;
}

// Registers `name` as another D3DX with the entries of version 36.
void RegisterCopyOfD3DX(const char* name) {
    // The modules have to be registered before version 36 can be loaded to look up its entries.
    RegisterD3D9Modules();
    dll::HMODULE original = dll::LoadLibrary("d3dx9_36.dll");
    ASSERT_NE(original, nullptr);
    std::vector<dll::BuiltInExport> exports;
    for (const char* entry : kD3DXEntries) exports.push_back({entry, dll::GetProcAddress(original, entry)});
    // Gives back the helper's own load, so that later counts show the factory's loads alone. The
    // copied addresses are still used after this.
    dll::FreeLibrary(original);
    dll::RegisterBuiltInModule(name, exports.data(), exports.size());
}

// Has the signature of the real Direct3DCreate9, so the typed export accepts it, and always
// reports failure by returning null.
platform::d3d9::Direct3D9* NoDirect3D(std::uint32_t) { return nullptr; }

class Factory : public BackendTest {};

// Three cases are written out and one is added for each of the twelve D3DX entries, fifteen in
// all. Each must fail Initialise, leave no Direct3D object and no adapters, and still be cleaned
// up by Shutdown.
TEST_F(Factory, EveryMissingLibraryOrEntryFailsInitialiseAndLeavesNothingLoadedAfterShutdown) {
    struct Case {
        std::string what;
        std::vector<std::string> modulesOff;
        std::string module;      // whose export is off
        std::string exportName;  // switched off
    };
    std::vector<Case> cases = {
        {"no D3DX of any version",
         {"d3dx9_36.dll", "d3dx9_35.dll", "d3dx9_34.dll", "d3dx9_33.dll", "d3dx9_32.dll", "d3dx9_31.dll"},
         "",
         ""},
        {"no d3d9.dll", {"d3d9.dll"}, "", ""},
        {"d3d9.dll without Direct3DCreate9", {}, "d3d9.dll", "Direct3DCreate9"},
    };
    for (const char* entry : kD3DXEntries)
        cases.push_back({std::string("D3DX without ") + entry, {}, "d3dx9_36.dll", entry});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : c.modulesOff) dll::SetBuiltInModuleMissing(name.c_str(), true);
        if (!c.exportName.empty()) dll::SetBuiltInExportMissing(c.module.c_str(), c.exportName.c_str(), true);
        EXPECT_FALSE(factory.Initialize());
        EXPECT_EQ(Native().direct3D, nullptr);
        EXPECT_EQ(factory.GetAdapterCount(), 0u);
        // Needed even though Initialise failed: libraries loaded before the failure stay loaded
        // until Shutdown.
        factory.Shutdown();
        EXPECT_EQ(LoadsOfEveryLibrary(), 0);
        // Without this the first case would leave every D3DX missing, and the later cases would
        // fail for that reason instead of their own.
        ResetSwitches();
    }
    // With everything back, the same factory initialises.
    EXPECT_TRUE(factory.Initialize());
    EXPECT_EQ(factory.GetAdapterCount(), 1u);
}

TEST_F(Factory, ADirect3DObjectThatCannotBeMadeFailsInitialise) {
    RegisterD3D9Modules();
    // Library and entry are both found here; only the call itself yields no object, a failure the
    // missing-module cases do not reach.
    dll::RegisterBuiltInModule("d3d9.dll", {{kDirect3DCreate9, &NoDirect3D}});
    EXPECT_FALSE(factory.Initialize());
    factory.Shutdown();
    // Puts the real entry back for the tests that follow.
    dll::RegisterBuiltInModule("d3d9.dll", {{kDirect3DCreate9, &platform::d3d9::Direct3DCreate9}});
    EXPECT_EQ(LoadsOfEveryLibrary(), 0);
}

// Differs from Direct3DCreate9 in both result and parameters, so its registered type cannot match.
int NotDirect3D() { return 0; }

TEST_F(Factory, AnEntryRegisteredAsAnotherTypeEndsInitialiseNamingIt) {
    // In this style the death test starts the program anew and runs this test from its beginning
    // in the child, including the registrations before the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterD3D9Modules();
    // Same name, other type: the lookup by name succeeds, and only the type recorded with the
    // export gives the mismatch away.
    dll::RegisterBuiltInModule("d3d9.dll", {{dll::TypedExport<int (*)()>{kDirect3DCreate9.name}, &NotDirect3D}});
    // The pattern is a regular expression, so the brackets and the star of "int (*)()" are
    // escaped. The process that ends is the child; here the factory is never initialised and needs
    // no Shutdown.
    EXPECT_DEATH(factory.Initialize(), "export Direct3DCreate9 is registered as int \\(\\*\\)\\(\\)");
    dll::RegisterBuiltInModule("d3d9.dll", {{kDirect3DCreate9, &platform::d3d9::Direct3DCreate9}});
}

TEST_F(Factory, AFailedInitialiseKeepsWhatItLoadedAndASecondOneLoadsNothingTwice) {
    dll::SetBuiltInModuleMissing("d3d9.dll", true);
    EXPECT_FALSE(factory.Initialize());
    EXPECT_EQ(dll::BuiltInModuleLoadCount("d3dx9_36.dll"), 1);  // stays loaded until Shutdown
    // Makes "d3d9.dll" available again while D3DX is still held from the failed attempt. The next
    // Initialise has to go on from there, which the count of 1 below confirms.
    ResetSwitches();
    EXPECT_TRUE(factory.Initialize());
    EXPECT_TRUE(factory.Initialize());  // at once: the Direct3D object exists
    EXPECT_EQ(dll::BuiltInModuleLoadCount("d3dx9_36.dll"), 1);
    EXPECT_EQ(dll::BuiltInModuleLoadCount("d3d9.dll"), 1);
    factory.Shutdown();
    EXPECT_EQ(LoadsOfEveryLibrary(), 0);
}

TEST_F(Factory, WithoutVersion36TheNewestOlderD3DXThatLoadsIsUsed) {
    // Version 31 is registered before 33, so choosing 33 cannot be a result of registration order.
    // With 36, 35 and 34 missing, the search stops at 33 and never loads 31.
    RegisterCopyOfD3DX("d3dx9_31.dll");
    RegisterCopyOfD3DX("d3dx9_33.dll");
    dll::SetBuiltInModuleMissing("d3dx9_36.dll", true);
    dll::SetBuiltInModuleMissing("d3dx9_35.dll", true);
    dll::SetBuiltInModuleMissing("d3dx9_34.dll", true);
    ASSERT_TRUE(factory.Initialize());
    EXPECT_EQ(dll::BuiltInModuleLoadCount("d3dx9_33.dll"), 1);
    EXPECT_EQ(dll::BuiltInModuleLoadCount("d3dx9_31.dll"), 0);
    factory.Shutdown();
    EXPECT_EQ(LoadsOfEveryLibrary(), 0);
    // Removes the copies only after Shutdown has released them, so that later tests find no older
    // D3DX to fall back on.
    dll::UnregisterBuiltInModule("d3dx9_31.dll");
    dll::UnregisterBuiltInModule("d3dx9_33.dll");
}

TEST_F(Factory, TwoAdaptersKeepTwoModeLists) {
    // Set before Initialise, so that the second adapter is there when the factory sets itself up.
    platform::d3d9::TestSwitches().secondAdapter = true;
    ASSERT_TRUE(factory.Initialize());
    ASSERT_EQ(factory.GetAdapterCount(), 2u);

    ASSERT_TRUE(factory.SelectAdapter(0));
    // Held as a copy, so selecting the other adapter cannot change the list already read.
    const std::vector<DisplayModeEntry> first = factory.GetDisplayModes();
    ASSERT_TRUE(factory.SelectAdapter(1));
    const std::vector<DisplayModeEntry> second = factory.GetDisplayModes();

    // Each list holds only its own adapter's modes, the desktop mode first, in engine formats.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.front().width, 1920u);
    EXPECT_EQ(first.front().height, 1080u);
    EXPECT_EQ(second.front().width, 1280u);
    EXPECT_EQ(second.front().height, 1024u);
    EXPECT_NE(first.size(), second.size());
    for (const auto* list : {&first, &second}) {
        for (const DisplayModeEntry& mode : *list) EXPECT_EQ(mode.format, kFormatX8R8G8B8);
    }
    // Any index can be selected; one with no adapter has no modes.
    EXPECT_TRUE(factory.SelectAdapter(7));
    EXPECT_TRUE(factory.GetDisplayModes().empty());
    EXPECT_TRUE(factory.SelectAdapter(0));
    // Selecting adapter 0 again gives as many modes as the first time; a list that grew with each
    // selection would be longer.
    EXPECT_EQ(factory.GetDisplayModes().size(), first.size());
}

}  // namespace
}  // namespace orv::render::d3d9::test
