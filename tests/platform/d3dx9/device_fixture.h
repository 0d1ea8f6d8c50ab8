#pragma once
// A device of the stand-in for the texture helpers' tests (windowed, 64 x 64, no window), and a
// folder for the files they load.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::platform::d3dx9::tests {

class DeviceTest : public ::testing::Test {
 protected:
    void SetUp() override {
        direct3d_ = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
        ASSERT_NE(direct3d_, nullptr);
        d3d9::PresentParameters9 parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = 1;
        ASSERT_EQ(direct3d_->CreateDevice(d3d9::D3DADAPTER_DEFAULT, d3d9::D3DDEVTYPE_HAL, nullptr,
                                          d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
                  d3d9::D3D_OK);
    }
    void TearDown() override {
        if (device_ != nullptr) {
            EXPECT_EQ(device_->LiveObjects().total, 0) << "a texture was not released";
            device_->Release();
        }
        if (direct3d_ != nullptr) direct3d_->Release();
    }
    // A path in the test's scratch folder holding the bytes.
    std::string FileOf(const std::string& name, const std::string& bytes) const {
        const std::string path = scratch_.File(name);
        EXPECT_TRUE(test::WriteBytes(path, bytes));
        return path;
    }

    test::ScratchFolder scratch_;  // goes with the files after each test
    d3d9::Direct3D9* direct3d_ = nullptr;
    d3d9::Device9* device_ = nullptr;
};

}  // namespace orv::platform::d3dx9::tests
