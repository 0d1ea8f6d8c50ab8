// A loaded B3D model drawn in a window frame on both back-ends: the sample model (a textured grid
// skinned to two bones) in front of the default camera, with a screenshot of the frame.

#include "services/files/standard_file_functions.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/b3d_builder.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::models::test {
namespace {

using B3dFrame = pipeline::test::FrameTest;

TEST_P(B3dFrame, TheSampleModelIsDrawnWithItsTexture) {
    services::InitFileFunctionTable();
    const orv::test::ScratchFolder scratch;  // goes with the files when the test ends, passed or failed
    const std::string folder = scratch.path().string();
    orv::test::Picture green;
    green.width = green.height = 4;
    green.argb.assign(16, 0xFF00FF00);
    orv::test::WriteDisk(folder + "/skin.png", orv::test::PngFile(green));
    const std::string path = folder + "/sample.B3D";
    const std::vector<std::uint8_t> bytes = orv::test::B3dSampleFile();
    orv::test::WriteDisk(path, std::string(bytes.begin(), bytes.end()));

    const std::uintptr_t model = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(model, 0u);
    cmd.PositionEnt(model, 0, 0, 4, 1);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 0, 0, 1);
    Step();
    Screenshot("b3d_sample_model.png");
    // The grid faces the camera; its texture is green and its brush halves red and blue.
    const std::uint32_t centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(Green(centre), 150) << std::hex << centre;
    EXPECT_LT(Red(centre), 60) << std::hex << centre;
    EXPECT_EQ(Pixel(2, kHeight - 2), 0x112233u) << "the background beside the model";
    EXPECT_EQ(cmd.GetTrisRendered(), 32);
    cmd.KillEnt(model);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, B3dFrame,
                         ::testing::Values(pipeline::test::BackEnd::kD3D9, pipeline::test::BackEnd::kD3D11),
                         pipeline::test::BackEndName);

}  // namespace
}  // namespace orv::models::test
