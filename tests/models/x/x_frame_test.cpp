// A loaded .x model drawn in a window frame on the Direct3D 9 back-end (the one whose D3DX table
// reaches the model library): a textured quad and a skinned quad on a bone, with a screenshot.

#include <fstream>

#include "services/files/standard_file_functions.h"
#include "tests/models/x/x_text.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::models::test {
namespace {

using XFrameDraw = pipeline::test::FrameTest;

TEST_P(XFrameDraw, ATexturedAndASkinnedQuadAreDrawn) {
    services::InitFileFunctionTable();
    const orv::test::ScratchFolder scratch;  // goes with the files when the test ends, passed or failed
    const std::string folder = scratch.path().string();
    orv::test::Picture green;
    green.width = green.height = 4;
    green.argb.assign(16, 0xFF00FF00);
    orv::test::WriteDisk(folder + "/grass.png", orv::test::PngFile(green));
    XTextMesh left = XQuad();
    left.name = "Left";
    left.materials = {{{1, 1, 1, 1}, 8.0f, "grass.png"}};
    left.faceMaterials = {0, 0};
    XTextMesh right = XQuad();
    right.name = "Right";
    right.materials = {{{1, 0, 0, 1}, 8.0f, ""}};
    right.faceMaterials = {0, 0};
    right.skins = {{"Bone", {0, 1, 2, 3}, {1, 1, 1, 1}}};
    const std::string text = XHeader() + XFrame("Top", XFrame("L", XMesh(left), -1.5f, 0, 0) +
                                                           XFrame("Bone", "", 1.5f, 0, 0) + XFrame("R", XMesh(right)));
    const std::string path = folder + "/quads.x";
    std::ofstream(path, std::ios::binary) << text;

    const std::uintptr_t model = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(model, 0u);
    cmd.PositionEnt(model, 0, 0, 8, 1);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 0, 0, 1);
    Step();
    Screenshot("x_textured_and_skinned_quads.png");
    // The left quad shows the green texture; the right one, skinned to a bone 1.5 right of it, red.
    const std::uint32_t leftPixel = Pixel(kWidth / 2 - kWidth / 8, kHeight / 2);
    const std::uint32_t rightPixel = Pixel(kWidth / 2 + kWidth / 8, kHeight / 2);
    EXPECT_GT(Green(leftPixel), 150) << std::hex << leftPixel;
    EXPECT_LT(Red(leftPixel), 60) << std::hex << leftPixel;
    EXPECT_GT(Red(rightPixel), 150) << std::hex << rightPixel;
    EXPECT_LT(Green(rightPixel), 60) << std::hex << rightPixel;
    EXPECT_EQ(Pixel(2, kHeight - 2), 0x112233u) << "the background beside the model";
    cmd.KillEnt(model);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, XFrameDraw, ::testing::Values(pipeline::test::BackEnd::kD3D9),
                         pipeline::test::BackEndName);

}  // namespace
}  // namespace orv::models::test
