// The chunk walk of B3D files: accepted spellings and versions, the refusals (each leaving nothing
// behind), and every cut of a valid file.
#include <cstring>
#include <functional>

#include "models/common/model_limits.h"
#include "tests/models/b3d/b3d_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::B3dFile;
using orv::test::B3dWriter;
using B3dChunks = B3dTest;

// A root node with one quad, the chunk tags as given.
void QuadNode(B3dWriter& w, const char* node = "NODE", const char* mesh = "MESH", const char* vrts = "VRTS",
              const char* tris = "TRIS") {
    // The defaults give the plain spelling; a case overrides a tag to change its letters and
    // nothing else in the file.
    w.Begin(node);
    w.NodeFields("root");
    w.Begin(mesh);
    w.I32(-1);
    w.Begin(vrts);
    // Three zeros (no normals or colours, no texture coordinate sets, set size 0) leave a vertex
    // with its position alone, so the twelve floats are four corners.
    w.I32(0).I32(0).I32(0).F32s({-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0});
    w.End();
    w.Begin(tris);
    // After -1 for no brush come the triangles 0 1 2 and 0 2 3, which share the edge from corner 0
    // to corner 2.
    w.I32(-1).I32(0).I32(1).I32(2).I32(0).I32(2).I32(3);
    w.End();
    w.End();
    w.End();
}

// One row of the table. The file comes from a function, so it is built when its row runs, and a
// row that says nothing about the kind of load is an animated one.
struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    bool loads;
    bool animated = true;
};

// Nodes each inside the one before, `levels` of them below the root: Nested(0) is a root alone and
// Nested(2) holds three nodes. The count therefore compares directly with the hierarchy limit.
std::vector<std::uint8_t> Nested(std::uint32_t levels) {
    return B3dFile([levels](B3dWriter& w) {
        for (std::uint32_t i = 0; i <= levels; ++i) {
            w.Begin("NODE");
            w.NodeFields("n");
        }
        // Ending the chunks only after the last one is begun is what nests them; ending each in
        // the first loop would give siblings.
        for (std::uint32_t i = 0; i <= levels; ++i) w.End();
    });
}

TEST_F(B3dChunks, TheWalkAcceptsAndRefusesAsTheTableSays) {
    const Case cases[] = {
        {"upper-case tags", [] { return B3dFile([](B3dWriter& w) { QuadNode(w); }); }, true},
        {"lower- and mixed-case tags",
         [] { return B3dFile([](B3dWriter& w) { QuadNode(w, "node", "Mesh", "vrts", "tRiS"); }); }, true},
        {"version 99", [] { return B3dFile([](B3dWriter& w) { QuadNode(w); }, 99); }, true},
        {"version -1", [] { return B3dFile([](B3dWriter& w) { QuadNode(w); }, -1); }, true},
        {"version 100", [] { return B3dFile([](B3dWriter& w) { QuadNode(w); }, 100); }, false},
        {"first chunk not BB3D",
         [] {
             auto b = B3dFile([](B3dWriter& w) { QuadNode(w); });
             // Only the first tag changes; the lengths and the node after it stay valid, so
             // nothing else can explain the refusal.
             b[0] = 'X';
             return b;
         },
         false},
        {"an unknown chunk is skipped",
         [] {
             return B3dFile([](B3dWriter& w) {
                 // The unknown chunk stands before the node, so the walk has to step over its
                 // eight bytes by the stored length to find the model.
                 w.Begin("ZZZZ");
                 w.I32(7).I32(8);
                 w.End();
                 QuadNode(w);
             });
         },
         true},
        {"VRTS bytes not whole vertices",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("MESH");
                 w.I32(-1);
                 w.Begin("VRTS");
                 // A vertex here is three floats, so four make one vertex and four bytes over.
                 w.I32(0).I32(0).I32(0).F32s({1, 2, 3, 4});
                 w.End();
                 w.End();
                 w.End();
             });
         },
         false},
        {"TRIS bytes not whole triangles",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("MESH");
                 w.I32(-1);
                 w.Positions({0, 0, 0});
                 // A brush number and two indices: eight bytes of indices where a triangle takes
                 // twelve.
                 w.Triangles(-1, {0, 0});
                 w.End();
                 w.End();
             });
         },
         false},
        {"TRIS without a vertex set",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("MESH");
                 w.I32(-1);
                 // The triangle is whole, so its size is no reason to refuse it; there are just no
                 // vertices for its indices to mean.
                 w.Triangles(-1, {0, 0, 0});
                 w.End();
                 w.End();
             });
         },
         false},
        {"MESH outside a node",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("MESH");
                 w.I32(-1);
                 w.End();
             });
         },
         false},
        {"KEYS without ANIM on the node or above",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("KEYS");
                 // A well-formed position key at frame 0, so the absent ANIM is the only thing
                 // wrong.
                 w.I32(1).I32(0).F32s({1, 2, 3});
                 w.End();
                 w.End();
             });
         },
         false},
        {"KEYS without ANIM in a static load are skipped",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("KEYS");
                 // The same bytes as in the row above; only the kind of load differs, and with it
                 // the result.
                 w.I32(1).I32(0).F32s({1, 2, 3});
                 w.End();
                 w.End();
             });
         },
         true, false},
        {"BONE on a mesh node",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("MESH");
                 w.I32(-1);
                 w.End();
                 w.Begin("BONE");
                 w.I32(0).F32(1);
                 w.End();
                 w.End();
             });
         },
         false},
        {"a child one byte longer than its parent",
         [] {
             B3dWriter w;
             w.Begin("BB3D");
             w.I32(1);
             w.Begin("NODE");
             w.NodeFields("root");
             const std::size_t child = w.Begin("ZZZZ");
             w.I32(0);
             w.End();
             w.End();
             w.End();
             w.Bytes().insert(w.Bytes().end(), {0, 0, 0, 0});  // the file goes on, the parent does not
             // The chunk holds one four-byte integer and now claims five bytes. The zeros added at
             // the end keep the fifth byte inside the file, so a check against the file's size
             // alone would let it pass.
             w.SetI32At(child, 5);
             return w.Bytes();
         },
         false},
        {"a negative chunk length",
         [] {
             B3dWriter w;
             w.Begin("BB3D");
             w.I32(1);
             const std::size_t child = w.Begin("ZZZZ");
             w.End();
             w.End();
             // Eight bytes back from the chunk's data is its own tag, so a walk that followed this
             // length would read the same chunk again without end.
             w.SetI32At(child, -8);
             return w.Bytes();
         },
         false},
        {"a chunk longer than the file",
         [] {
             auto b = B3dFile([](B3dWriter& w) { QuadNode(w); });
             // Byte 4 is the lowest byte of the outer length, after the four of the tag; 255 is
             // more than this small file holds.
             b[4] = 0xFF;
             return b;
         },
         false},
        {"a string without its zero byte",
         [] {
             B3dWriter w;
             w.Begin("BB3D");
             w.I32(1);
             w.Begin("NODE");
             // Sixty letters fill the node to its end, which is also the end of the file, so a
             // search for the zero byte must stop there.
             w.Bytes().insert(w.Bytes().end(), 60, 'a');
             w.End();
             w.End();
             return w.Bytes();
         },
         false},
        {"nesting at the hierarchy limit", [] { return Nested(kMaxModelHierarchyDepth); }, true},
        {"nesting past the hierarchy limit", [] { return Nested(kMaxModelHierarchyDepth + 1); }, false},
        {"ANIM frames past the track limit",
         [] {
             return B3dFile([](B3dWriter& w) {
                 w.Begin("NODE");
                 w.NodeFields("root");
                 w.Begin("ANIM");
                 w.I32(0).I32(static_cast<std::int32_t>(kMaxModelTrackFrames) + 1).F32(30);
                 w.End();
                 w.End();
             });
         },
         false},
    };
    // Taken once before the first row, so whatever one row leaves behind shows in the rows after
    // it as well.
    const Census before = TakeCensus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t root = LoadB3d(c.bytes(), c.animated);
        EXPECT_EQ(root != 0, c.loads);
        // A model that loaded has to go before the count, or the row would look like a leak.
        if (root != 0) cmd.KillEnt(root);
        EXPECT_EQ(TakeCensus(), before);
    }
}

TEST_F(B3dChunks, EveryCutOfAValidFileFailsAndLeavesNothing) {
    const std::vector<std::uint8_t> whole = orv::test::B3dSampleFile(2);
    WriteFlatPng("skin.png", 0xFF00FF00);
    for (const bool animated : {true, false}) {
        const Census before = TakeCensus();
        // Starts with the empty file and stops one byte short of the whole, which is the one
        // length that must load.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(LoadB3d(cut, animated), 0u) << "cut at " << n;
            ASSERT_EQ(TakeCensus(), before) << "cut at " << n;
            // The same cut with the outer chunk ending where the file does: the walk goes in
            // until a chunk inside runs past it.
            if (n < 12) continue;
            // The outer length leaves out its own eight-byte header, so a cut at 100 stores 92.
            // The smallest cut here, 12, stores 4: a version and no node, which must fail too.
            const auto length = static_cast<std::int32_t>(n - 8);
            std::memcpy(&cut[4], &length, 4);
            ASSERT_EQ(LoadB3d(cut, animated), 0u) << "cut at " << n << " with the outer length";
            ASSERT_EQ(TakeCensus(), before) << "cut at " << n << " with the outer length";
        }
        // The uncut file loads under the same conditions, so the failures above come from the cuts
        // and not from the sample.
        const std::uintptr_t root = LoadB3d(whole, animated);
        ASSERT_NE(root, 0u);
        cmd.KillEnt(root);
    }
}

}  // namespace
}  // namespace orv::models::test
