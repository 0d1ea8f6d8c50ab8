// A loaded native model drawn in a window frame on both back-ends: the sample model (a skinned
// mesh of two textured surfaces on two bones) in front of the default camera, lit by the world's
// default light, with a screenshot of the frame.

#include "services/files/standard_file_functions.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/builders/zmf_builder.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::models::test {
namespace {

using ZmfFrame = pipeline::test::FrameTest;

TEST_P(ZmfFrame, TheSampleModelIsDrawnWithItsTexture) {
    services::InitFileFunctionTable();
    const orv::test::ScratchFolder scratch;  // goes with the files when the test ends, passed or failed
    const std::string folder = scratch.path().string();
    orv::test::Picture green;
    green.width = green.height = 4;
    green.argb.assign(16, 0xFF00FF00);
    orv::test::WriteDisk(folder + "/skin.png", orv::test::PngFile(green));
    const std::string path = folder + "/sample.zmf";
    ASSERT_TRUE(orv::test::WriteZmfFile(path, orv::test::SampleZmfModel().Build()));

    const std::uintptr_t model = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(model, 0u);
    cmd.PositionEnt(model, 0, 0, 10, 1);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 0, 0, 1);
    Step();
    Screenshot("zmf_sample_model.png");
    // The lower surface covers the centre; the upper one reaches a unit higher. The texture is green
    // and the brush halves red, so the model shows green.
    const std::uint32_t centre = Pixel(kWidth / 2, kHeight / 2 + 2);
    EXPECT_GT(Green(centre), 150) << std::hex << centre;
    EXPECT_LT(Red(centre), 60) << std::hex << centre;
    EXPECT_EQ(Pixel(2, kHeight - 2), 0x112233u) << "the background beside the model";
    EXPECT_EQ(cmd.GetTrisRendered(), 4);
    cmd.KillEnt(model);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ZmfFrame,
                         ::testing::Values(pipeline::test::BackEnd::kD3D9, pipeline::test::BackEnd::kD3D11),
                         pipeline::test::BackEndName);

}  // namespace
}  // namespace orv::models::test
