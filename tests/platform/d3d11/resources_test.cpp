// Resources of the Direct3D 11-shaped device: which descriptions make a texture or buffer and which
// are refused, what maps each resource allows, "was still drawing", copies and updates.
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/platform/d3d11/d3d11_fixture.h"

namespace orv::platform::d3d11::tests {
namespace {

using ResourcesTest = D3D11Test;

// The valid starting point for the descriptions in this file. Fields not set here keep the initial
// values of Texture2DDesc11, and the "plain" case below confirms that the result can be created.
Texture2DDesc11 Plain2D(std::uint32_t width, std::uint32_t height) {
    Texture2DDesc11 desc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    return desc;
}

// Runs a table of descriptions through CreateTexture2D and checks both the result code and the
// output pointer. An immutable texture with initial data follows separately, because the table
// passes no data.
TEST_F(ResourcesTest, TextureDescriptionsMadeOrRefused) {
    struct Case {
        const char* what;
        Texture2DDesc11 desc;
        HRESULT expected;
    };
    // Applies a change to a fresh valid 8 x 8 description, so a refusal can only come from what
    // that row changed.
    auto with = [](auto change) {
        Texture2DDesc11 desc = Plain2D(8, 8);
        change(desc);
        return desc;
    };
    // 8 * 8 texels of 4 bytes each, used as the initial data of the immutable texture at the end.
    const std::uint32_t pixels[64] = {};
    // An 8 x 8 texture has four levels (8, 4, 2, 1). A level count of 0 asks for that whole chain,
    // and 5 is one more than exists. An array size other than 1 is accepted for a cube, which
    // needs exactly 6 faces.
    const Case cases[] = {
        {"plain", Plain2D(8, 8), S_OK},
        {"height 1", Plain2D(8, 1), S_OK},
        {"full chain", with([](auto& d) { d.MipLevels = 0; }), S_OK},
        {"cube", with([](auto& d) {
             // The size and the flag belong together: six slices without the cube flag would be a
             // plain array, and the "array of 2" row shows that arrays are refused.
             d.ArraySize = 6;
             d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
         }),
         S_OK},
        {"render target", with([](auto& d) { d.BindFlags |= D3D11_BIND_RENDER_TARGET; }), S_OK},
        {"depth", with([](auto& d) {
             // The bind flags are replaced, not added to. Leaving the shader resource flag in
             // place with a depth format is what the "sampled depth" row expects to be refused.
             d.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
             d.BindFlags = D3D11_BIND_DEPTH_STENCIL;
         }),
         S_OK},
        {"width 0", Plain2D(0, 8), E_INVALIDARG},
        {"array of 2", with([](auto& d) { d.ArraySize = 2; }), E_INVALIDARG},
        {"cube of 5", with([](auto& d) {
             d.ArraySize = 5;
             d.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
         }),
         E_INVALIDARG},
        {"multisampled", with([](auto& d) { d.SampleDesc.Count = 4; }), E_INVALIDARG},
        {"too many levels", with([](auto& d) { d.MipLevels = 5; }), E_INVALIDARG},
        {"unknown format", with([](auto& d) { d.Format = 999; }), E_INVALIDARG},
        {"sampled depth", with([](auto& d) { d.Format = DXGI_FORMAT_D32_FLOAT; }), E_INVALIDARG},
        {"compressed target", with([](auto& d) {
             // The format alone would be fine for sampling; adding the render target flag is what
             // makes the description invalid, since block-compressed textures cannot be drawn
             // into.
             d.Format = DXGI_FORMAT_BC1_UNORM;
             d.BindFlags |= D3D11_BIND_RENDER_TARGET;
         }),
         E_INVALIDARG},
        {"immutable without data", with([](auto& d) { d.Usage = D3D11_USAGE_IMMUTABLE; }), E_INVALIDARG},
        {"staging bound", with([](auto& d) {
             // The shader resource flag from Plain2D is still set and is the reason for the
             // refusal. Read access is given so that missing CPU access cannot be the cause
             // instead.
             d.Usage = D3D11_USAGE_STAGING;
             d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
         }),
         E_INVALIDARG},
        {"dynamic without write", with([](auto& d) { d.Usage = D3D11_USAGE_DYNAMIC; }), E_INVALIDARG},
        {"default with CPU access", with([](auto& d) { d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE; }), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        // Starts as a value that is not null, so the refused rows prove that the output is
        // cleared. It is only compared, never followed, unless creation succeeded.
        Texture11* texture = reinterpret_cast<Texture11*>(1);
        EXPECT_EQ(device_->CreateTexture2D(&c.desc, nullptr, &texture), c.expected) << c.what;
        if (c.expected == S_OK) {
            // Has to stop the test here, because the next lines call through the pointer.
            ASSERT_NE(texture, nullptr) << c.what;
            EXPECT_EQ(texture->GetType(), ResourceDimension::kTexture2D) << c.what;
            texture->Release();
        } else {
            EXPECT_EQ(texture, nullptr) << c.what;
        }
    }
    Texture2DDesc11 immutable = Plain2D(8, 8);
    immutable.Usage = D3D11_USAGE_IMMUTABLE;
    // The row pitch is 8 texels * 4 bytes = 32. With this data the same usage that the table saw
    // refused is accepted.
    const SubresourceData11 data{pixels, 32, 0};
    Texture11* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(&immutable, &data, &texture), S_OK);
    texture->Release();
}

TEST_F(ResourcesTest, OneAndThreeDimensionalTexturesKeepTheirDimension) {
    Texture1DDesc11 line;
    line.Width = 16;
    // 0 asks for the full chain. The texture's description must later report the real number, 5
    // for the widths 16, 8, 4, 2 and 1, and not the 0 passed in.
    line.MipLevels = 0;
    line.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    line.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    Texture11* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture1D(&line, nullptr, &texture), S_OK);
    Keep(texture);
    EXPECT_EQ(texture->GetType(), ResourceDimension::kTexture1D);
    Texture1DDesc11 read;
    texture->GetDesc(&read);
    EXPECT_EQ(read.MipLevels, 5u) << "the full chain of 16 texels";
    // The same description with one more flag: a 1D texture can be sampled here but not rendered
    // to.
    line.BindFlags |= D3D11_BIND_RENDER_TARGET;
    EXPECT_EQ(device_->CreateTexture1D(&line, nullptr, nullptr), E_INVALIDARG);

    Texture3DDesc11 volume;
    volume.Width = volume.Height = 4;
    volume.Depth = 2;
    volume.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    volume.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // The variable is reused. The 1D texture it pointed to is already on the kept list, so its
    // reference is not lost.
    ASSERT_EQ(device_->CreateTexture3D(&volume, nullptr, &texture), S_OK);
    Keep(texture);
    EXPECT_EQ(texture->GetType(), ResourceDimension::kTexture3D);
    volume.Format = DXGI_FORMAT_BC3_UNORM;
    EXPECT_EQ(device_->CreateTexture3D(&volume, nullptr, nullptr), E_INVALIDARG) << "no compressed volumes";
}

// Creates one buffer per row with the given usage and access and tries a single kind of map on it.
// Rows that succeed also check that a second map is refused until Unmap.
TEST_F(ResourcesTest, MapsEachUsageAllows) {
    struct Case {
        const char* what;
        std::uint32_t usage, cpu, bind, mapType;
        HRESULT expected;
    };
    // Short names that keep the table readable. Staging rows use 0 in place of V, because staging
    // resources take no binding.
    constexpr std::uint32_t R = D3D11_CPU_ACCESS_READ, W = D3D11_CPU_ACCESS_WRITE, V = D3D11_BIND_VERTEX_BUFFER;
    // Dynamic buffers accept the two map types that never wait for or read old contents, discard
    // and no-overwrite. Staging buffers accept plain reads and writes as far as their CPU access
    // flags allow, and default buffers accept no map.
    const Case cases[] = {
        {"dynamic discard", D3D11_USAGE_DYNAMIC, W, V, D3D11_MAP_WRITE_DISCARD, S_OK},
        {"dynamic no-overwrite", D3D11_USAGE_DYNAMIC, W, V, D3D11_MAP_WRITE_NO_OVERWRITE, S_OK},
        {"dynamic plain write", D3D11_USAGE_DYNAMIC, W, V, D3D11_MAP_WRITE, E_INVALIDARG},
        {"dynamic read", D3D11_USAGE_DYNAMIC, W, V, D3D11_MAP_READ, E_INVALIDARG},
        {"staging read", D3D11_USAGE_STAGING, R, 0, D3D11_MAP_READ, S_OK},
        {"staging read-write", D3D11_USAGE_STAGING, R | W, 0, D3D11_MAP_READ_WRITE, S_OK},
        {"staging read without read access", D3D11_USAGE_STAGING, W, 0, D3D11_MAP_READ, E_INVALIDARG},
        {"staging discard", D3D11_USAGE_STAGING, W, 0, D3D11_MAP_WRITE_DISCARD, E_INVALIDARG},
        {"default write", D3D11_USAGE_DEFAULT, 0, V, D3D11_MAP_WRITE, E_INVALIDARG},
        {"unknown map type", D3D11_USAGE_DYNAMIC, W, V, 9, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        // Mind the order: the table lists CPU access before binding, while the descriptor takes
        // binding first. Both are plain 32-bit numbers, so a swap would compile.
        BufferDesc11 desc{64, c.usage, c.bind, c.cpu, 0, 0};
        Buffer11* buffer = nullptr;
        // Creation must succeed in every row, also where the map fails, so that the refusal is
        // known to come from Map.
        ASSERT_EQ(device_->CreateBuffer(&desc, nullptr, &buffer), S_OK) << c.what;
        MappedSubresource11 mapped;
        EXPECT_EQ(context_->Map(buffer, 0, c.mapType, 0, &mapped), c.expected) << c.what;
        // A refused map leaves a null pointer, so a caller who overlooks the error cannot write
        // through a stale address.
        EXPECT_EQ(mapped.pData != nullptr, c.expected == S_OK) << c.what;
        if (c.expected == S_OK) {
            // The buffer is still mapped from the call above. The refused second map adds nothing
            // to undo, so one Unmap is enough.
            EXPECT_EQ(context_->Map(buffer, 0, c.mapType, 0, &mapped), E_INVALIDARG) << "mapped twice: " << c.what;
            context_->Unmap(buffer, 0);
        }
        buffer->Release();
    }
    // Textures: dynamic ones map with discard only, and no-overwrite is for buffers.
    Texture2DDesc11 desc = Plain2D(4, 4);
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    Texture11* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    Keep(texture);
    MappedSubresource11 mapped;
    EXPECT_EQ(context_->Map(texture, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped), E_INVALIDARG);
    // The texture has one level and one slice, so 0 is the only valid subresource index.
    EXPECT_EQ(context_->Map(texture, 1, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG) << "one subresource";
    ASSERT_EQ(context_->Map(texture, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    // 4 texels * 4 bytes, with no padding at the end of the row.
    EXPECT_EQ(mapped.RowPitch, 16u);
}

// Follows one dynamic buffer from idle, to in use by a draw, to free again, and checks which maps
// answer at once, which report that the GPU is busy and which wait.
TEST_F(ResourcesTest, DoNotWaitMapsOfABusyResourceAnswerWasStillDrawing) {
    Texture11* target = nullptr;
    BindTarget(8, 8, &target);
    UseColourShaders();
    Buffer11* vertices =
        VertexBuffer({{0, 1, 0, 1, 1, 1, 1}, {1, -1, 0, 1, 1, 1, 1}, {-1, -1, 0, 1, 1, 1, 1}}, D3D11_USAGE_DYNAMIC);
    const std::uint32_t stride = sizeof(ColourVertex), offset = 0;
    // The draw below has to read from this buffer, since that use is what makes it busy.
    context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    MappedSubresource11 mapped;
    ASSERT_EQ(context_->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped), S_OK)
        << "never drawn from: not busy";
    context_->Unmap(vertices, 0);
    context_->Draw(3, 0);
    // Draw reports problems through this text. If the draw had been skipped, the buffer would not
    // be in use and the busy checks would mean nothing.
    ASSERT_EQ(context_->lastDrawError(), "");
    // Holds the buffer in the busy state, so the next results do not depend on how fast the GPU
    // finishes a draw of three vertices.
    DXGITestSwitches().gpuBusy = true;
    EXPECT_EQ(context_->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped),
              DXGI_ERROR_WAS_STILL_DRAWING);
    // Programs compare against the published number, so the constant's value is pinned as well as
    // its name.
    EXPECT_EQ(DXGI_ERROR_WAS_STILL_DRAWING, static_cast<HRESULT>(0x887A000Au));
    EXPECT_EQ(mapped.pData, nullptr);
    // With no-overwrite the caller promises not to touch data that pending draws use, so there is
    // nothing to wait for even while the buffer is busy.
    ASSERT_EQ(context_->Map(vertices, 0, D3D11_MAP_WRITE_NO_OVERWRITE, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped), S_OK)
        << "no-overwrite never waits";
    context_->Unmap(vertices, 0);
    // Without the do-not-wait flag the busy answer is not used: the call succeeds even with the
    // switch on.
    ASSERT_EQ(context_->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK) << "a waiting map waits";
    context_->Unmap(vertices, 0);
    DXGITestSwitches().gpuBusy = false;
    // Once the context's fence passes the draw, the buffer is free (waited for at most 20 s).
    HRESULT result = DXGI_ERROR_WAS_STILL_DRAWING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Repeats only for the busy answer; any other error leaves the loop and fails the final check,
    // as does running out of time.
    while (result == DXGI_ERROR_WAS_STILL_DRAWING && std::chrono::steady_clock::now() < deadline) {
        result = context_->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped);
        // Each successful map is closed inside the loop, so the buffer is not left mapped when the
        // test ends.
        if (result == S_OK) context_->Unmap(vertices, 0);
        if (result == DXGI_ERROR_WAS_STILL_DRAWING) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, S_OK);
}

TEST_F(ResourcesTest, StagingCopiesAndUpdatesCarryTexels) {
    Texture2DDesc11 desc = Plain2D(2, 2);
    Texture11* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    Keep(texture);
    // Red, green, blue, then a texel with four different bytes: 10, 20, 30, 40 must read back as
    // 0x280A141E, so any mix-up of channels or alpha is noticed.
    const std::uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    // A null box means the whole level, and the row pitch is 2 texels * 4 bytes = 8.
    ASSERT_EQ(context_->UpdateSubresource(texture, 0, nullptr, texels, 8, 0), S_OK);
    EXPECT_EQ(Pixels(texture), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x280A141E}));
    EXPECT_EQ(context_->UpdateSubresource(texture, 1, nullptr, texels, 8, 0), E_INVALIDARG) << "one level";
    Texture2DDesc11 other = Plain2D(4, 2);
    Texture11* wider = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(&other, nullptr, &wider), S_OK);
    Keep(wider);
    // A copy of a whole resource does not scale or crop: 2 x 2 into 4 x 2 is refused although the
    // source would fit.
    EXPECT_EQ(context_->CopyResource(wider, texture), E_INVALIDARG) << "sizes differ";
    // Buffers: a staging buffer reads back what a default buffer holds.
    const std::uint32_t words[4] = {1, 2, 3, 0xDEADBEEF};
    // 16 bytes hold the four words above. The default buffer cannot be mapped, which is why its
    // contents are read through the staging one.
    BufferDesc11 plain{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    BufferDesc11 staging{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    const SubresourceData11 data{words, 0, 0};
    Buffer11 *source = nullptr, *copy = nullptr;
    ASSERT_EQ(device_->CreateBuffer(&plain, &data, &source), S_OK);
    // Created without data, so the words found in it later can only come from the copy.
    ASSERT_EQ(device_->CreateBuffer(&staging, nullptr, &copy), S_OK);
    Keep(source);
    Keep(copy);
    ASSERT_EQ(context_->CopyResource(copy, source), S_OK);
    MappedSubresource11 mapped;
    ASSERT_EQ(context_->Map(copy, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    EXPECT_EQ(std::memcmp(mapped.pData, words, 16), 0);
    context_->Unmap(copy, 0);
}

}  // namespace
}  // namespace orv::platform::d3d11::tests
