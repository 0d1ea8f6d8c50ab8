#pragma once
// What the window-frame tests share: the assembled engine on the test clock, one DX window of
// 64 x 48 on the back-end the test names (Direct3D 9 or Direct3D 11), the commands through a table
// bound with quiet handle checks, and a main-loop step (Sync) that draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"
#include "tests/support/engine/bound_table.h"

namespace orv::pipeline::test {

enum class BackEnd { kD3D9, kD3D11 };
std::string BackEndName(const ::testing::TestParamInfo<BackEnd>& info);

class FrameTest : public ::testing::TestWithParam<BackEnd> {
 protected:
    void SetUp() override;
    void TearDown() override;

    // One main-loop step that renders (the clock moves on by a tick first).
    void Step();
    // A client pixel of the window as presented (0x00RRGGBB).
    std::uint32_t Pixel(int x, int y) const;
    void Screenshot(const std::string& name) const;
    // A square of side `side` centred on (x, y) at depth z, wound to face the camera, built vertex
    // by vertex; its surface handle in *surface.
    std::uintptr_t MakeSquare(float x, float y, float z, float side, std::uintptr_t* surface = nullptr);

    static int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    static int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

    orv::test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    std::uintptr_t window = 0;
    platform::win::HWND hwnd = nullptr;
    std::uintptr_t camera = 0;
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
};

}  // namespace orv::pipeline::test
