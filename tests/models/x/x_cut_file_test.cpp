// The format note's example in text and binary (the binary written by the model library's own
// writer), whole and cut at every length: a cut either loads nothing and leaves nothing, or (a cut
// between top-level objects) loads what it keeps, never more than the whole file.
#include "platform/d3dx9/model/model_functions.h"
#include "tests/models/x/x_fixture.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::models::test {
namespace {

namespace dx = platform::d3dx9;
using XCutFiles = XModelTest;

// The example through the model library's reader and its binary writer.
std::string BinaryExample(const std::string& textPath, const std::string& binaryPath) {
    dx::testing::TestAllocator allocator;
    dx::XFrame* root = nullptr;
    dx::XAnimationController* controller = nullptr;
    EXPECT_EQ(dx::D3DXLoadMeshHierarchyFromXA(textPath.c_str(), dx::D3DXMESH_SYSTEMMEM, dx::testing::FakeDevice(),
                                              &allocator, nullptr, &root, &controller),
              0);
    EXPECT_EQ(
        dx::D3DXSaveMeshHierarchyToFileA(binaryPath.c_str(), dx::D3DXF_FILEFORMAT_BINARY, root, controller, nullptr),
        0);
    dx::D3DXFrameDestroy(root, &allocator);
    if (controller != nullptr) controller->Release();
    return dx::testing::ReadFile(binaryPath);
}

TEST_F(XCutFiles, TheExampleInTextAndBinaryLoadsWholeAndCut) {
    WriteFlatPng("tri.png", 0xFF0000FF);
    const std::string text = dx::testing::kTriangleText;
    const std::string binary = BinaryExample(WriteX(text, "text.x"), folder + "/binary.x");
    ASSERT_EQ(binary.compare(0, 16, "xof 0303bin 0032"), 0);
    const Census before = TakeCensus();
    for (const std::string* whole : {&text, &binary}) {
        const bool isBinary = whole == &binary;
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(std::string(isBinary ? "binary" : "text") + (animated ? " animated" : ""));
            const std::uintptr_t full = LoadX(*whole, animated);
            ASSERT_NE(full, 0u);
            const std::uint32_t fullTriangles = CountTriangles(full);
            EXPECT_EQ(fullTriangles, 1u);
            if (animated) {
                const std::uintptr_t frame = Find(full, "Root");
                ASSERT_NE(frame, 0u);
                EXPECT_EQ(Tracks(frame).size(), 1u);
            }
            cmd.KillEnt(full);
            EXPECT_EQ(TakeCensus(), before);
            for (std::size_t cut = 0; cut < whole->size(); ++cut) {
                const std::uintptr_t model = LoadX(whole->substr(0, cut), animated, 0, "cut.x");
                if (model != 0) {
                    EXPECT_LE(CountTriangles(model), fullTriangles) << "cut at " << cut;
                    cmd.KillEnt(model);
                }
                ASSERT_EQ(TakeCensus(), before) << "cut at " << cut;
            }
        }
    }
}

}  // namespace
}  // namespace orv::models::test
