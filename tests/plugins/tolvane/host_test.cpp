// Tolvane and its host: binding the host functions by their decorated names in the test host's
// modules, the refresh modes, the host's text table, limb hierarchy repair and the vertex helpers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugins/tolvane/fvf_helpers.h"
#include "plugins/tolvane/hierarchy_repair.h"
#include "plugins/tolvane/host_binding.h"
#include "plugins/tolvane/records.h"
#include "tests/plugins/tolvane/dbo_fixtures.h"
#include "tests/plugins/tolvane/host/test_host.h"
#include "tests/plugins/tolvane/tolvane_library.h"

namespace orv::tolvane::tests {
namespace {

const TolvaneLibrary& Lib() { return TolvaneLibrary::Get(); }

// A core data block whose modules are all the test host.
struct HostCore {
    HostCore() {
        host = dlopen(TEST_HOST_SO, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(host, nullptr) << dlerror();
        std::memset(&core, 0, sizeof core);
        core.allocateText = &test_host::AllocateText;
        core.direct3DModule = core.namesModule = core.objectModule = core.cameraModule = host;
    }
    ~HostCore() {
        if (host != nullptr) dlclose(host);
    }
    HostCoreData core;
    void* host = nullptr;
};

TEST(TolvaneHostTest, BindingFindsEachFunctionInItsModuleAndLeavesMissingOnesEmpty) {
    HostCore host;
    test_host::ResetDeviceFetches();
    ReceiveCoreData(&host.core);
    for (int i = 0; i < static_cast<int>(HostFunction::kCount); ++i)
        EXPECT_NE(BoundHostFunction(static_cast<HostFunction>(i)), nullptr)
            << HostFunctionName(static_cast<HostFunction>(i));
    EXPECT_EQ(test_host::DeviceFetches(), 1);
    EXPECT_EQ(KeptDevice(), test_host::DeviceValue());

    // The camera and device modules are now a module without those functions (Tolvane itself).
    host.core.cameraModule = host.core.direct3DModule = Lib().handle;
    ReceiveCoreData(&host.core);
    EXPECT_EQ(BoundHostFunction(HostFunction::kGetViewMatrix), nullptr);
    EXPECT_EQ(BoundHostFunction(HostFunction::kGetProjectionMatrix), nullptr);
    EXPECT_EQ(BoundHostFunction(HostFunction::kGetDirect3DDevice), nullptr);
    EXPECT_NE(BoundHostFunction(HostFunction::kGetObjectA), nullptr);
    // No device function: it is not called, and no device is kept.
    EXPECT_EQ(test_host::DeviceFetches(), 1);
    EXPECT_EQ(KeptDevice(), nullptr);
    ReceiveCoreData(nullptr);
}

TEST(TolvaneHostTest, ExportsBindRefreshAndDeclareTheirCommand) {
    HostCore host;
    test_host::ResetDeviceFetches();
    Lib().ReceiveCoreDataPtr(&host.core);
    EXPECT_EQ(test_host::DeviceFetches(), 1);
    Lib().RefreshD3D(0);
    EXPECT_EQ(test_host::DeviceFetches(), 1);
    Lib().RefreshD3D(1);
    EXPECT_EQ(test_host::DeviceFetches(), 2);
    Lib().RefreshD3D(7);
    EXPECT_EQ(test_host::DeviceFetches(), 2);
    Lib().Destructor();
    EXPECT_EQ(Lib().GetAssociatedDLLs(), 2);
    EXPECT_STREQ(Lib().declaration, "ZQ Repair Hierarchy%L%?RepairHierarchy@@YAXH@Z%");
    // A host without the device function: binding and refreshing call nothing.
    host.core.direct3DModule = nullptr;
    Lib().ReceiveCoreDataPtr(&host.core);
    Lib().RefreshD3D(1);
    EXPECT_EQ(test_host::DeviceFetches(), 2);
    Lib().ReceiveCoreDataPtr(nullptr);
}

TEST(TolvaneHostTest, TextTableGrowsUntilTheIndexFits) {
    HostCore host;
    HostCoreData& core = host.core;
    const int before = test_host::LiveTexts();
    GrowHostTextTable(&core, 5, 10);
    ASSERT_NE(core.textTable, nullptr);
    EXPECT_EQ(core.textTableSize, 256);
    EXPECT_EQ(core.textTable[5].capacity, 10u);
    EXPECT_EQ(core.textTable[6].capacity, 2u);
    EXPECT_STREQ(core.textTable[6].text, "");
    std::strcpy(core.textTable[5].text, "hello");
    // Index 600 is past twice the size: the table doubles twice, keeping the old entries.
    GrowHostTextTable(&core, 600, 3);
    EXPECT_EQ(core.textTableSize, 1024);
    EXPECT_STREQ(core.textTable[5].text, "hello");
    EXPECT_EQ(core.textTable[5].capacity, 10u);
    EXPECT_EQ(core.textTable[600].capacity, 3u);
    EXPECT_STREQ(core.textTable[1023].text, "");
    // Growing a text keeps it.
    GrowHostTextTable(&core, 5, 40);
    EXPECT_EQ(core.textTable[5].capacity, 40u);
    EXPECT_STREQ(core.textTable[5].text, "hello");
    // The old table and texts were given back: one text per entry and the table itself live.
    EXPECT_EQ(test_host::LiveTexts() - before, 1024 + 1);
    GrowHostTextTable(&core, -1, 5);
    EXPECT_EQ(core.textTableSize, 1024);
    for (int i = 0; i < core.textTableSize; ++i) test_host::AllocateText(&core.textTable[i].text, 0);
    char* table = reinterpret_cast<char*>(core.textTable);
    test_host::AllocateText(&table, 0);
    EXPECT_EQ(test_host::LiveTexts(), before);
}

// The object the host numbers 1: root with children A and B (A's sibling B) and A's child C, all
// parents wrong before the repair.
struct RepairObject {
    RepairObject() {
        object.reset(NewObject());
        root = NewFrame();
        a = NewFrame();
        b = NewFrame();
        c = NewFrame();
        object->rootFrame = root;
        root->firstChild = a;
        a->nextSibling = b;
        a->firstChild = c;
        for (sFrame* frame : {root, a, b, c}) frame->parent = c;
        root->index = 0;
        a->index = 1;
        b->index = 2;
        c->index = 3;
    }
    ObjectPtr object;
    sFrame* root;
    sFrame* a;
    sFrame* b;
    sFrame* c;
};

TEST(TolvaneHostTest, RepairHierarchyGivesEachFrameTheFrameWhoseChildChainHoldsIt) {
    HostCore host;
    Lib().ReceiveCoreDataPtr(&host.core);
    RepairObject scene;
    test_host::SetObject(1, scene.object.get());
    Lib().RepairHierarchy(1);
    EXPECT_EQ(scene.a->parent, scene.root);
    EXPECT_EQ(scene.b->parent, scene.root);
    EXPECT_EQ(scene.c->parent, scene.a);
    EXPECT_EQ(scene.root->parent, scene.c);  // no one's child: kept as it was

    // Frames that share an index are told apart: C given B's index keeps A as its parent, and a
    // child D of B with A's index gets B.
    sFrame* d = NewFrame();
    scene.b->firstChild = d;
    d->index = scene.a->index;
    scene.c->index = scene.b->index;
    Lib().RepairHierarchy(1);
    EXPECT_EQ(scene.c->parent, scene.a);
    EXPECT_EQ(d->parent, scene.b);
    EXPECT_EQ(scene.b->parent, scene.root);

    // Unknown numbers and a host without its object lookup change nothing.
    scene.a->parent = nullptr;
    Lib().RepairHierarchy(2);
    host.core.objectModule = nullptr;
    Lib().RepairHierarchy(1);
    EXPECT_EQ(scene.a->parent, nullptr);
    test_host::SetObject(1, nullptr);
    Lib().ReceiveCoreDataPtr(nullptr);
}

TEST(TolvaneHostTest, CollectFramesOrdersDepthFirstAndStopsAtLoops) {
    RepairObject scene;
    std::vector<sFrame*> list;
    CollectFrames(scene.root, list);
    EXPECT_EQ(list, (std::vector<sFrame*>{scene.root, scene.a, scene.c, scene.b}));
    scene.c->nextSibling = scene.a;  // a loop
    list.clear();
    RepairFrames(scene.root, list);
    EXPECT_EQ(list.size(), 4u);
    scene.c->nextSibling = nullptr;
}

TEST(TolvaneHostTest, FvfMapOfPositionNormalAndOneTextureSet) {
    FvfComponentMap map;
    ASSERT_TRUE(BuildFvfComponentMap(0x112, &map));
    EXPECT_EQ(map.sizeInFloats, 8u);
    EXPECT_EQ(map.sizeInBytes, 32u);
    EXPECT_EQ((std::vector<std::uint32_t>{map.x, map.y, map.z, map.normalX, map.normalY, map.normalZ, map.u, map.v}),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    std::uint32_t words[48];
    std::memcpy(words, &map, sizeof words);
    EXPECT_EQ(words[16], 6u);  // u at byte 64
    EXPECT_EQ(words[24], 7u);  // v at byte 96

    // Diffuse after the normal; a second texture set has no place in the map, so the sizes differ.
    ASSERT_TRUE(BuildFvfComponentMap(0x152, &map));
    EXPECT_EQ(map.diffuse, 6u);
    EXPECT_FALSE(BuildFvfComponentMap(0x212, &map));
    EXPECT_FALSE(BuildFvfComponentMap(0x112, nullptr));

    float vertices[2 * 9];
    std::fill(std::begin(vertices), std::end(vertices), -7.0f);
    FvfVertex vertex{1, 2, 3, 4, 5, 6, 0.25f, 0.75f, 9, 9, 0xFF112233u};
    ASSERT_TRUE(WriteFvfVertex(0x152, vertices, 1, vertex));
    EXPECT_EQ(vertices[8], -7.0f);  // vertex 0's last float untouched
    EXPECT_EQ(vertices[9], 1.0f);
    EXPECT_EQ(vertices[14], 6.0f);
    std::uint32_t colour = 0;
    std::memcpy(&colour, &vertices[15], 4);
    EXPECT_EQ(colour, 0xFF112233u);
    EXPECT_EQ(vertices[16], 0.25f);
    EXPECT_EQ(vertices[17], 0.75f);
    EXPECT_FALSE(WriteFvfVertex(0x152, nullptr, 0, vertex));
}

}  // namespace
}  // namespace orv::tolvane::tests
