// Buffer locks and the strict checks of draws: the lock flags each buffer accepts, nested locks,
// ranges, draws outside scenes, from locked buffers, beyond the buffers and after
// DrawIndexedPrimitiveUP without new bindings; locked contents reaching the draws; and draws from
// memory that stream more than a lap of the streaming buffers.
#include <cstring>
#include <functional>

#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using LockTest = DeviceTest;

constexpr std::uint32_t kDynamic = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

TEST_F(LockTest, EachBufferAcceptsOnlyTheLocksItsUsageAllows) {
    struct Case {
        std::uint32_t usage;
        std::uint32_t offset, size, flags;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, D3D_OK},
        {0, 0, 0, D3DLOCK_READONLY, D3D_OK},
        {0, 0, 0, D3DLOCK_DISCARD, D3DERR_INVALIDCALL},  // DISCARD is for dynamic buffers
        {0, 0, 0, D3DLOCK_NOOVERWRITE, D3DERR_INVALIDCALL},
        {kDynamic, 0, 0, D3DLOCK_DISCARD, D3D_OK},
        {kDynamic, 112, 112, D3DLOCK_NOOVERWRITE, D3D_OK},
        {kDynamic, 0, 0, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE, D3DERR_INVALIDCALL},
        {kDynamic, 0, 0, D3DLOCK_DISCARD | D3DLOCK_READONLY, D3DERR_INVALIDCALL},
        {0, 336, 0, 0, D3D_OK},                // the empty end of the buffer
        {0, 337, 0, 0, D3DERR_INVALIDCALL},    // beyond it
        {0, 224, 113, 0, D3DERR_INVALIDCALL},  // running past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "usage " << c.usage << " offset " << c.offset << " size " << c.size << " flags " << c.flags);
        for (bool index : {false, true}) {
            Resource9* resource = nullptr;
            BufferResource9* buffer = nullptr;
            if (index) {
                IndexBuffer9* b = nullptr;
                ASSERT_EQ(device_->CreateIndexBuffer(336, c.usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b, nullptr),
                          D3D_OK);
                resource = buffer = b;
            } else {
                VertexBuffer9* b = nullptr;
                ASSERT_EQ(device_->CreateVertexBuffer(336, c.usage, 0x18DC, D3DPOOL_DEFAULT, &b, nullptr), D3D_OK);
                resource = buffer = b;
            }
            void* data = reinterpret_cast<void*>(1);
            EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), c.expected);
            if (Succeeded(c.expected)) {
                EXPECT_NE(data, nullptr);
                // A second lock before Unlock is refused; one Unlock ends the lock.
                void* again = nullptr;
                EXPECT_EQ(buffer->Lock(0, 0, &again, 0), D3DERR_INVALIDCALL);
                EXPECT_EQ(buffer->Unlock(), D3D_OK);
            } else {
                EXPECT_EQ(data, nullptr);
            }
            EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
            resource->Release();
        }
    }
    // Dynamic buffers are never managed.
    VertexBuffer9* managed = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(112, kDynamic, 0, D3DPOOL_MANAGED, &managed, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &managed, nullptr), D3DERR_INVALIDCALL);
}

// Surfaces lock as a copy of their pixels: a write lock reaches the texture at UnlockRect, a
// read-only lock does not, and only one lock is open at a time.
TEST_F(LockTest, SurfaceLocksReadAndWriteTheTexturePixels) {
    Texture9* texture = nullptr;
    Surface9* surface = MakeRenderTargetTexture(*device_, 4, &texture);
    ASSERT_NE(surface, nullptr);
    LockedRect9 locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16);
    LockedRect9 again{};
    EXPECT_EQ(surface->LockRect(&again, nullptr, 0), D3DERR_INVALIDCALL);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t word = Argb(255, i, 2 * i, 3 * i);
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + i * 4, &word, 4);
    }
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
    std::vector<std::uint32_t> pixels = Pixels(*surface);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels[5], Argb(255, 5, 10, 15));

    // A read-only lock of the rectangle x 1..3, y 2..4: its rows, and nothing written back.
    const Rect9 rect = {1, 2, 3, 4};
    ASSERT_EQ(surface->LockRect(&locked, &rect, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<std::uint8_t*>(locked.pBits) + 8, 4);  // (1, 3)
    EXPECT_EQ(word, Argb(255, 13, 26, 39));
    std::memset(locked.pBits, 0, 16);
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    EXPECT_EQ(Pixels(*surface)[9], Argb(255, 9, 18, 27));

    const Rect9 outside[] = {{0, 0, 5, 1}, {-1, 0, 1, 1}, {2, 2, 2, 3}, {0, 3, 4, 2}};
    for (const Rect9& bad : outside) EXPECT_EQ(surface->LockRect(&locked, &bad, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    surface->Release();
    texture->Release();

    // A format other than the two 32-bit RGB ones does not lock.
    Texture9* small = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &small, nullptr), D3D_OK);
    Surface9* level = nullptr;
    ASSERT_EQ(small->GetSurfaceLevel(0, &level), D3D_OK);
    EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    level->Release();
    small->Release();
}

class DrawCheckTest : public DeviceTest {
 protected:
    void SetUp() override {
        DeviceTest::SetUp();
        DrawFlat();
        const std::vector<EngineVertex> quad = Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 255, 0, 0)));
        ASSERT_EQ(device_->CreateVertexBuffer(4 * 112, 0, 0x18DC, D3DPOOL_DEFAULT, &vertices_, nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), D3D_OK);
        const EngineVertex corners[4] = {quad[0], quad[1], quad[2], quad[5]};  // tl, tr, br, bl
        std::memcpy(data, corners, sizeof corners);
        ASSERT_EQ(vertices_->Unlock(), D3D_OK);
        ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices_, nullptr), D3D_OK);
        ASSERT_EQ(indices_->Lock(0, 0, &data, 0), D3D_OK);
        const std::uint16_t list[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(data, list, sizeof list);
        ASSERT_EQ(indices_->Unlock(), D3D_OK);
    }
    void TearDown() override {
        vertices_->Release();
        indices_->Release();
        DeviceTest::TearDown();
    }
    void Bind() {
        ASSERT_EQ(device_->SetStreamSource(0, vertices_, 0, 112), D3D_OK);
        ASSERT_EQ(device_->SetIndices(indices_), D3D_OK);
    }
    HRESULT Draw(std::int32_t base = 0, std::uint32_t start = 0, std::uint32_t count = 2) {
        return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, base, 0, 4, start, count);
    }

    VertexBuffer9* vertices_ = nullptr;
    IndexBuffer9* indices_ = nullptr;
};

TEST_F(DrawCheckTest, DrawsThatWouldReadWhatTheyMayNotAreRefused) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<HRESULT()> draw;
        HRESULT expected;
    };
    void* data = nullptr;
    const std::vector<EngineVertex> quad = Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0));
    const Case cases[] = {
        {"a plain draw", [] {}, [&] { return Draw(); }, D3D_OK},
        {"outside a scene", [&] { device_->EndScene(); }, [&] { return Draw(); }, D3DERR_INVALIDCALL},
        {"from a locked vertex buffer", [&] { vertices_->Lock(0, 0, &data, D3DLOCK_READONLY); }, [&] { return Draw(); },
         D3DERR_INVALIDCALL},
        {"from a locked index buffer", [&] { indices_->Lock(0, 0, &data, D3DLOCK_READONLY); }, [&] { return Draw(); },
         D3DERR_INVALIDCALL},
        {"after DrawIndexedPrimitiveUP without binding again", [&] { DrawUp(quad); }, [&] { return Draw(); },
         D3DERR_INVALIDCALL},
        {"indices past the index buffer", [] {}, [&] { return Draw(0, 3, 2); }, D3DERR_INVALIDCALL},
        {"a base vertex past the vertex buffer", [] {}, [&] { return Draw(1); }, D3DERR_INVALIDCALL},
        {"a base vertex before the vertex buffer", [] {}, [&] { return Draw(-1); }, D3DERR_INVALIDCALL},
        {"without a declaration", [&] { device_->SetVertexDeclaration(nullptr); }, [&] { return Draw(); },
         D3DERR_INVALIDCALL},
        {"a primitive type other than triangle lists", [] {},
         [&] { return device_->DrawIndexedPrimitive(5, 0, 0, 4, 0, 2); }, D3DERR_INVALIDCALL},
        {"UP indices outside the vertex range", [] {},
         [&] {
             const std::uint16_t list[3] = {0, 1, 7};
             return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 1, list, D3DFMT_INDEX16, quad.data(),
                                                    112);
         },
         D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind();
        UseEngineDeclaration();
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        c.arrange();
        EXPECT_EQ(c.draw(), c.expected);
        device_->EndScene();
        if (vertices_->locked()) vertices_->Unlock();
        if (indices_->locked()) indices_->Unlock();
    }
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);  // no scene is open
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(DrawCheckTest, LockedContentsReachTheDrawsThatFollow) {
    Bind();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(Draw(), D3D_OK);
    EXPECT_EQ(BackBufferAt(32, 32) & 0xFFFFFF, 0xFF0000u);

    // A dynamic buffer: DISCARD fills the left half in green, then NOOVERWRITE adds a blue right
    // half after it; both draws show.
    VertexBuffer9* dynamic = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * 112, kDynamic, 0x18DC, D3DPOOL_DEFAULT, &dynamic, nullptr), D3D_OK);
    void* data = nullptr;
    const std::vector<EngineVertex> left = Quad(-1, -1, 0, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 0, 255, 0)));
    const std::vector<EngineVertex> right = Quad(0, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 0, 0, 255)));
    const EngineVertex leftCorners[4] = {left[0], left[1], left[2], left[5]};
    const EngineVertex rightCorners[4] = {right[0], right[1], right[2], right[5]};
    ASSERT_EQ(dynamic->Lock(0, 4 * 112, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, leftCorners, sizeof leftCorners);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, dynamic, 0, 112), D3D_OK);
    ASSERT_EQ(Draw(), D3D_OK);
    ASSERT_EQ(dynamic->Lock(4 * 112, 4 * 112, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    std::memcpy(data, rightCorners, sizeof rightCorners);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    ASSERT_EQ(Draw(4), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(BackBufferAt(16, 32) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(BackBufferAt(48, 32) & 0xFFFFFF, 0x0000FFu);
    // A read-only lock sees what was written.
    ASSERT_EQ(dynamic->Lock(4 * 112, 112, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(data, &rightCorners[0], 112), 0);
    ASSERT_EQ(dynamic->Unlock(), D3D_OK);
    Save(*backBuffer(), "d3d9_locked_contents.png");
    dynamic->Release();
}

// Draws from memory copy their vertices and indices into streaming buffers written as rings; here
// the vertices go round them several times, and one draw is larger than a ring's part (which
// replaces the ring). Every cell of an 8 x 8 grid is drawn three times, each time in the colour of
// the round, with thousands of empty triangles after its quad; the last round's colours show.
TEST_F(LockTest, MemoryDrawsShowTheirOwnVerticesAfterTheStreamingBuffersWrapAround) {
    DrawFlat();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    auto colour = [](int column, int row, int round) {
        return Argb(255, 32 * static_cast<std::uint32_t>(column) + 16, 32 * static_cast<std::uint32_t>(row) + 16,
                    80 * static_cast<std::uint32_t>(round) + 40);
    };
    auto cell = [&](int column, int row, int round, std::size_t vertexCount) {
        const float x0 = -1.0f + 0.25f * static_cast<float>(column);
        const float y1 = 1.0f - 0.25f * static_cast<float>(row);
        std::vector<EngineVertex> vertices =
            Quad(x0, y1 - 0.25f, x0 + 0.25f, y1, 0.5f, Vertex(0, 0, 0, colour(column, row, round)));
        vertices.resize(vertexCount, Vertex(0, 0, 0.5f));  // empty triangles
        return DrawUp(vertices);
    };
    // 3,000 vertices (336,000 bytes) a draw: 192 draws send some 64 MB, sixteen laps of 4 MB.
    for (int round = 0; round < 3; ++round)
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const std::size_t count = round == 2 && row == 7 && column == 7 ? 12000 : 3000;
                ASSERT_EQ(cell(column, row, round, count), D3D_OK) << column << ", " << row << " round " << round;
            }
    ASSERT_EQ(cell(0, 0, 2, 6), D3D_OK) << "after the ring was replaced";
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(BackBufferAt(column * 8 + 4, row * 8 + 4) & 0xFFFFFF, colour(column, row, 2) & 0xFFFFFF)
                << column << ", " << row;
    Save(*backBuffer(), "d3d9_streamed_rounds.png");
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
