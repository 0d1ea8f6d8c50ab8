// Buffers: each map mode reads and writes what it promises, refused maps change nothing, and
// draws still pending keep the contents they were given when a buffer is rewritten with discard or
// written elsewhere without overwriting; a writable buffer feeds draws without being mapped.
#include <cstring>

#include "platform/gfx/queries.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using BuffersTest = GfxTest;

// Checks buffers in two ways: by mapping them and reading their bytes back, and by drawing quads
// from them and probing the pixels. Counting supplies bytes whose value is their index modulo 256,
// so a misplaced write shows, and Contents reads a whole buffer back. The draw tests change vertex
// data between draws before they look at the scene, so a draw that picked up later data leaves its
// own area black. A buffer takes one map at a time, so each successful map is paired with an Unmap
// before the next.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// The buffer must not be mapped on entry, since a second map is refused. If the map fails, the
// test records it and the zero-filled bytes are returned.
std::vector<std::uint8_t> Contents(Buffer& buffer) {
    std::vector<std::uint8_t> bytes(buffer.size());
    const void* data = buffer.Map(MapMode::kRead);
    EXPECT_TRUE(data);
    if (data != nullptr) std::memcpy(bytes.data(), data, bytes.size());
    EXPECT_TRUE(buffer.Unmap());
    return bytes;
}

struct MapCase {
    const char* name;
    MapMode mode;
    bool keepsTheRest;  // the bytes outside the mapped range keep their contents
};

TEST_F(BuffersTest, EachMapModeWritesItsRange) {
    const MapCase cases[] = {
        {"write", MapMode::kWrite, true},
        {"read and write", MapMode::kReadWrite, true},
        {"write without overwriting", MapMode::kWriteNoOverwrite, true},
        {"write and discard the rest", MapMode::kWriteDiscard, false},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> initial = Counting(16);
        auto buffer = Buffer::Create(16, BufferUsage::kDynamic, initial.data());
        ASSERT_TRUE(buffer);
        // The arguments are the offset and then the size, both in bytes. The pointer returned is
        // to the start of the range, not of the buffer, so data[1] below is byte 5.
        auto* data = static_cast<std::uint8_t*>(buffer->Map(c.mode, 4, 4));
        ASSERT_TRUE(data);
        EXPECT_TRUE(buffer->IsMapped());
        // The old contents are checked in this mode alone, as the other modes in the table are for
        // writing.
        if (c.mode == MapMode::kReadWrite) {
            EXPECT_EQ(data[1], 5) << "reads the old contents";
        }
        std::memset(data, 0xAA, 4);
        // Contents maps the buffer again, so this range has to be unmapped first.
        ASSERT_TRUE(buffer->Unmap());
        EXPECT_FALSE(buffer->IsMapped());
        const std::vector<std::uint8_t> bytes = Contents(*buffer);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i >= 4 && i < 8) {
                EXPECT_EQ(bytes[i], 0xAA) << "byte " << i;
            } else if (c.keepsTheRest) {
                EXPECT_EQ(bytes[i], initial[i]) << "byte " << i;
            }
        }
    }
}

TEST_F(BuffersTest, MapsOutsideTheBufferOrTwiceAreRefused) {
    EXPECT_FALSE(Buffer::Create(0, BufferUsage::kStatic));
    // The cast makes a usage that the enumeration does not offer, and Create must refuse it.
    EXPECT_FALSE(Buffer::Create(16, static_cast<BufferUsage>(5)));
    auto buffer = Buffer::Create(16, BufferUsage::kStatic);
    ASSERT_TRUE(buffer);
    EXPECT_FALSE(buffer->Unmap()) << "nothing mapped";
    EXPECT_FALSE(buffer->Map(MapMode::kWrite, 16, 1)) << "offset at the end";
    // Offset 8 plus size 9 is 17, over the 16 bytes there are. The map of 8 bytes at offset 8
    // further down ends exactly at 16 and is accepted.
    EXPECT_FALSE(buffer->Map(MapMode::kWrite, 8, 9)) << "one byte past the end";
    EXPECT_FALSE(buffer->Map(static_cast<MapMode>(9))) << "unknown mode";
    // This also shows that the refused calls above left the buffer unmapped, or it would be
    // refused too.
    void* whole = buffer->Map(MapMode::kWrite);
    ASSERT_TRUE(whole) << "size 0 maps to the end";
    EXPECT_FALSE(buffer->Map(MapMode::kRead)) << "already mapped";
    // The refused second map must not have ended the first, so there is still one to unmap.
    EXPECT_TRUE(buffer->Unmap());
    EXPECT_TRUE(buffer->Map(MapMode::kWrite, 8, 8));
    EXPECT_TRUE(buffer->Unmap());
}

// Writes the six vertices of a quad from the vertex `vertexOffset` on.
void WriteQuad(Buffer& buffer, MapMode mode, std::size_t vertexOffset, const std::vector<float>& quad) {
    // A vertex is two floats, 8 bytes, so vertex 6 starts at byte 48, and a quad of six vertices
    // takes 48 bytes.
    void* data = buffer.Map(mode, vertexOffset * 2 * sizeof(float), quad.size() * sizeof(float));
    // A fatal failure in a helper leaves the helper only. The calling test goes on and is still
    // marked as failed.
    ASSERT_TRUE(data);
    std::memcpy(data, quad.data(), quad.size() * sizeof(float));
    ASSERT_TRUE(buffer.Unmap());
}

TEST_F(BuffersTest, PendingDrawsKeepWhatTheyWereGivenWhenTheBufferIsRewritten) {
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    const std::vector<float> left = QuadOf(0, 0, 4, 8, 8);
    const std::vector<float> right = QuadOf(4, 0, 8, 8, 8);
    const VertexAttribute position{0, 0, 0, AttributeFormat::kFloat2};
    auto layout = VertexLayout::Create({&position, 1});
    ASSERT_TRUE(layout && BindVertexLayout(layout.get()));
    // Both cases draw the left quad first and the right one second. They differ in how the second
    // write avoids the bytes of the first.
    struct Case {
        const char* name;
        MapMode mode;
        std::size_t secondVertex;  // where the second quad goes
    };
    const Case cases[] = {
        {"discard, same place", MapMode::kWriteDiscard, 0},
        {"no overwrite, after the first quad", MapMode::kWriteNoOverwrite, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for twelve vertices, two quads of 48 bytes each, so that the second case can place
        // its quad behind the first.
        auto buffer = Buffer::Create(12 * 2 * sizeof(float), BufferUsage::kDynamic);
        ASSERT_TRUE(buffer && layout->SetVertexBuffer(0, buffer.get(), 0, 2 * sizeof(float)));
        Scene scene(8, 8);
        ASSERT_TRUE(scene.ClearColor(0xFF000000));
        ASSERT_TRUE(BindVertexLayout(layout.get()));
        WriteQuad(*buffer, MapMode::kWriteDiscard, 0, left);
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 6}));
        // Nothing has waited for the first draw, so it may not have read its vertices yet. The
        // discard must give the new data separate storage, while the other mode relies on the
        // caller writing to vertices 6 to 11, which the first draw does not read.
        WriteQuad(*buffer, c.mode, c.secondVertex, right);
        ASSERT_TRUE(Draw({Topology::kTriangleList, static_cast<int>(c.secondVertex), 6}));
        // If the second write had reached the first draw, both draws would cover the right half
        // and this pixel would stay black.
        EXPECT_EQ(scene.At(1, 4), 0xFFFFFFFFu) << "the first draw";
        EXPECT_EQ(scene.At(6, 4), 0xFFFFFFFFu) << "the second draw";
    }
}

// A writable buffer stays mapped: bytes written there before a draw are what it reads, and a part a
// finished draw read may be written again for the next one. It takes no other way of writing.
TEST_F(BuffersTest, WritableBufferFeedsDrawsWithoutMapping) {
    EXPECT_FALSE(Buffer::CreateWritable(0));
    auto plain = Buffer::Create(16, BufferUsage::kDynamic);
    ASSERT_TRUE(plain);
    // A buffer from plain Create has no lasting pointer and has to be mapped to be written.
    EXPECT_EQ(plain->writable(), nullptr);
    auto buffer = Buffer::CreateWritable(12 * 2 * sizeof(float));
    ASSERT_TRUE(buffer && buffer->writable());
    const float one = 1.0f;
    // Map, Write and Invalidate are each refused here, leaving the pointer from writable() as the
    // way to change the contents.
    EXPECT_FALSE(buffer->Map(MapMode::kWriteNoOverwrite, 0, 4));
    EXPECT_FALSE(buffer->Write(0, &one, sizeof one));
    EXPECT_FALSE(buffer->Invalidate());

    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    const VertexAttribute position{0, 0, 0, AttributeFormat::kFloat2};
    auto layout = VertexLayout::Create({&position, 1});
    ASSERT_TRUE(layout && layout->SetVertexBuffer(0, buffer.get(), 0, 2 * sizeof(float)));
    // The pointer is fetched once and used for the three writes below, across draws.
    auto* floats = static_cast<float*>(buffer->writable());
    Scene scene(8, 8);
    ASSERT_TRUE(scene.ClearColor(0xFF000000));
    ASSERT_TRUE(BindVertexLayout(layout.get()));
    const std::vector<float> left = QuadOf(0, 0, 4, 4, 8);
    const std::vector<float> right = QuadOf(4, 0, 8, 4, 8);
    std::memcpy(floats, left.data(), left.size() * sizeof(float));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 6}));
    // Float 12 is the start of vertex 6. The first draw reads floats 0 to 11, so this write needs
    // no wait.
    std::memcpy(floats + 12, right.data(), right.size() * sizeof(float));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 6, 6}));
    // The first quad's place again, once an event issued after its draw is done.
    auto done = EventQuery::Create();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Wait(), QueryStatus::kFailed) << "never issued";
    // The event has to be issued after the draws it covers. Its completion then means that they
    // have finished reading the buffer.
    ASSERT_TRUE(done->Issue());
    ASSERT_EQ(done->Wait(), QueryStatus::kReady);
    const std::vector<float> lower = QuadOf(0, 4, 8, 8, 8);
    // This overwrites the first quad's vertices. Without the wait above, the first draw could read
    // the new ones, and its probe at (1, 1) would find the background.
    std::memcpy(floats, lower.data(), lower.size() * sizeof(float));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 6}));
    EXPECT_EQ(scene.At(1, 1), 0xFFFFFFFFu) << "the first draw";
    EXPECT_EQ(scene.At(6, 1), 0xFFFFFFFFu) << "the second draw";
    EXPECT_EQ(scene.At(3, 6), 0xFFFFFFFFu) << "the third draw, over the first one's bytes";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
