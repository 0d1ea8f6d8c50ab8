// The GLS scene reader: its log, which nodes it keeps and in what order, the values it reads, and
// the files it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/tolvane/gls_reader.h"
#include "tests/plugins/tolvane/gls_builder.h"

namespace orv::tolvane::tests {
namespace {

namespace fs = std::filesystem;

// Gives each test its own current folder, since the scene file and chunks.log are both reached by
// relative names.
class GlsTest : public ::testing::Test {
 protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("tolvane_gls_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        // The folder is left before it is deleted; otherwise the process would stand in a folder
        // that no longer exists, and the next SetUp could not read its current path.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    // The inner block closes the stream, so all bytes are in the file before the reader opens it.
    bool Load(const Gls& g) {
        {
            std::ofstream out("scene.gls", std::ios::binary);
            out.write(reinterpret_cast<const char*>(g.bytes.data()), static_cast<std::streamsize>(g.bytes.size()));
        }
        return scene_.Load("scene.gls");
    }
    // A log that does not exist reads as an empty string.
    static std::string Log() {
        std::ifstream in("chunks.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    fs::path previous_;
    // Stays the same object between two calls of Load in one test, so a test that loads several
    // files replaces it first.
    cGiles scene_;
};

// The counter starts at 1 and stays there without nodes. The header chunk takes 22 bytes: 8 for id
// and size, 10 for the text with its zero, 4 for the float.
TEST_F(GlsTest, HeaderOnlyFileGivesEmptyListsAndTheFourLogLines) {
    Gls g;
    g.Header();
    ASSERT_TRUE(Load(g));
    EXPECT_TRUE(scene_.nodes.empty());
    EXPECT_TRUE(scene_.lights.empty());
    EXPECT_TRUE(scene_.materials.empty());
    EXPECT_TRUE(scene_.lightmaps.empty());
    EXPECT_EQ(scene_.nodeCounter, 1);
    EXPECT_EQ(Log(),
              "Reading Structure...\nfile size: " + std::to_string(g.bytes.size()) + "\nReading Data...\nDone.\n");
    EXPECT_FALSE(scene_.Load("missing.gls"));
}

// Covers both reasons to keep a node: E has no model but stays because F below it has one, while B
// and D have neither model nor mark and are dropped.
TEST_F(GlsTest, NodesWithAModelBelowThemOrAMarkAreKeptParentsFirst) {
    Gls g;
    g.Header();
    g.Chunk(0x1000, [](Gls& section) {
        // A (model) with children B (nothing) and C (marked); D (nothing); E with child F (model).
        Node(section, "A", [](Gls& a) {
            a.Chunk(0x1004, [](Gls& c) { c.Float(1).Float(2).Float(3); });
            Model(a);
            Node(a, "B", NoMore);
            // An empty chunk written by hand: the id, then a size of 0. It is what marks C.
            Node(a, "C", [](Gls& c) { c.Dword(0x3000).Dword(0); });
        });
        Node(section, "D", NoMore);
        Node(section, "E", [](Gls& e) { Node(e, "F", [](Gls& f) { Model(f); }); });
    });
    ASSERT_TRUE(Load(g));
    std::vector<std::string> names;
    for (const sLimbID& node : scene_.nodes) names.push_back(node.name);
    // Siblings come out last first, so E stands before A, but each parent still comes before its
    // children.
    EXPECT_EQ(names, (std::vector<std::string>{"E", "F", "A", "C"}));
    const sLimbID& e = scene_.nodes[0];
    EXPECT_EQ(e.parentName, "Root Entity");
    EXPECT_EQ(e.parentIndex, 0);
    // Numbers are given in file order and dropped nodes use them up too: A 1, B 2, C 3, D 4, E 5,
    // F 6. That is why the counter ends at 7, and why parentIndex is such a number and not a
    // position in the list.
    EXPECT_EQ(e.index, 5);
    EXPECT_EQ(scene_.nodes[1].parentName, "E");
    EXPECT_EQ(scene_.nodes[1].parentIndex, 5);
    const sLimbID& a = scene_.nodes[2];
    EXPECT_EQ(a.index, 1);
    // The file holds 1, 2, 3; the second value is kept negated.
    EXPECT_EQ(a.rotation[1], -2.0f);
    ASSERT_EQ(a.models.size(), 1u);
    EXPECT_EQ(a.models[0].bytes[2], 9);
    ASSERT_EQ(a.models[0].meshes.size(), 1u);
    const sGLSMesh& mesh = a.models[0].meshes[0];
    ASSERT_EQ(mesh.vertices.size(), 2u);
    EXPECT_EQ(mesh.vertices[1].x, 2.0f);
    EXPECT_EQ(mesh.vertices[1].colour[3], 40);
    // The first pair is kept swapped.
    EXPECT_EQ(mesh.vertices[0].coords1[0], 0.75f);
    EXPECT_EQ(mesh.vertices[0].coords1[1], 0.25f);
    EXPECT_EQ(mesh.triangles, (std::vector<std::int16_t>{0, 1, 1}));
    EXPECT_TRUE(scene_.nodes[3].marked);
    EXPECT_EQ(scene_.nodes[3].parentName, "A");
    EXPECT_EQ(scene_.nodeCounter, 7);
}

// The settings stand before the lights here, unlike in SampleScene, so the sections need no fixed
// order.
TEST_F(GlsTest, LightsMaterialsLightmapsAndSettingsAreRead) {
    Gls g;
    g.Header();
    g.Chunk(0x8000, [](Gls& s) {
        s.Chunk(0x8001, [](Gls& c) { c.Byte(1); });
        s.Chunk(0x800D, [](Gls& c) { c.Dword(5); });
    });
    g.Chunk(0x5000, [](Gls& s) {
        s.Chunk(0x5001, [](Gls& l) {
            l.Chunk(0x5002, [](Gls& c) { c.String("sun"); });
            // The short follows a single byte, so it is read unaligned, and -4 shows that its sign
            // is kept.
            l.Chunk(0x5012, [](Gls& c) { c.Byte(3).Short(-4); });
        });
    });
    g.Chunk(0x6000, [](Gls& s) { s.Chunk(0x6001, [](Gls& m) { m.Chunk(0x6005, [](Gls& c) { c.Float(0.5f); }); }); });
    g.Chunk(0x7000, [](Gls& s) {
        s.Chunk(0x7001, [](Gls& m) {
            // 2 by 1 pixels at three bytes each make the 6 bytes expected below.
            m.Chunk(0x7004, [](Gls& c) { c.Short(2); });
            m.Chunk(0x7005, [](Gls& c) { c.Short(1); });
            // Six pixel bytes, then two more inside the chunk that are passed over.
            m.Chunk(0x700A, [](Gls& c) { c.Raw("\x01\x02\x03\x04\x05\x06\xEE\xEE", 8); });
            // Comes after the pixels on purpose: the name is only found if reading goes on at the
            // end of the pixel chunk and not right after the sixth byte.
            m.Chunk(0x7002, [](Gls& c) { c.String("map"); });
        });
    });
    g.Chunk(0xF000, [](Gls& c) { c.String("end"); });
    ASSERT_TRUE(Load(g));
    ASSERT_EQ(scene_.lights.size(), 1u);
    EXPECT_EQ(scene_.lights[0].name, "sun");
    EXPECT_EQ(scene_.lights[0].lastShort, -4);
    ASSERT_EQ(scene_.materials.size(), 1u);
    EXPECT_EQ(scene_.materials[0].values[2], 0.5f);
    ASSERT_EQ(scene_.lightmaps.size(), 1u);
    EXPECT_EQ(scene_.lightmaps[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(scene_.lightmaps[0].name, "map");
}

// Each case adds one bad chunk behind a good header. Loading must fail and leave no nodes or
// lightmaps behind, even when part of the file was readable.
TEST_F(GlsTest, FilesReachingPastTheirChunksAreRefused) {
    struct Case {
        const char* what;
        void (*body)(Gls&);
    };
    const Case cases[] = {
        {"chunk size past the file", [](Gls& g) { g.Dword(0x1000).Dword(1000); }},
        {"negative vertex count",
         [](Gls& g) {
             g.Chunk(0x1000, [](Gls& s) {
                 Node(s, "n", [](Gls& n) {
                     n.Chunk(0x2000, [](Gls& m) {
                         m.Chunk(0x2100, [](Gls& l) {
                             l.Chunk(0x2101, [](Gls& mesh) { mesh.Chunk(0x2102, [](Gls& c) { c.Short(-1); }); });
                         });
                     });
                 });
             });
         }},
        {"vertices past the mesh",
         [](Gls& g) {
             g.Chunk(0x1000, [](Gls& s) {
                 Node(s, "n", [](Gls& n) {
                     n.Chunk(0x2000, [](Gls& m) {
                         m.Chunk(0x2100, [](Gls& l) {
                             l.Chunk(0x2101, [](Gls& mesh) {
                                 // Claims 30000 vertices, while the vertex chunk carries only 4
                                 // bytes.
                                 mesh.Chunk(0x2102, [](Gls& c) { c.Short(30000); });
                                 mesh.Chunk(0x2106, [](Gls& c) { c.Float(1); });
                             });
                         });
                     });
                 });
             });
         }},
        {"negative lightmap width",
         [](Gls& g) {
             g.Chunk(0x7000,
                     [](Gls& s) { s.Chunk(0x7001, [](Gls& m) { m.Chunk(0x7004, [](Gls& c) { c.Short(-2); }); }); });
         }},
        {"pixels past their chunk",
         [](Gls& g) {
             g.Chunk(0x7000, [](Gls& s) {
                 s.Chunk(0x7001, [](Gls& m) {
                     // 100 by 100 pixels would need 30000 bytes; the pixel chunk has 4.
                     m.Chunk(0x7004, [](Gls& c) { c.Short(100); });
                     m.Chunk(0x7005, [](Gls& c) { c.Short(100); });
                     m.Chunk(0x700A, [](Gls& c) { c.Dword(0); });
                 });
             });
         }},
        {"string without its end", [](Gls& g) { g.Chunk(0xF000, [](Gls& c) { c.Raw("abc", 3); }); }},
        {"nodes nested too deep",
         [](Gls& g) {
             g.Chunk(0x1000, [](Gls& s) {
                 // A std::function, because the lambda has to call itself by name. Depth runs from
                 // 1 to kMaxGlsDepth + 1, which makes one node more than the reader allows.
                 std::function<void(Gls&, int)> nest = [&](Gls& at, int depth) {
                     at.Chunk(0x1001, [&](Gls& n) {
                         if (depth < kMaxGlsDepth + 1) nest(n, depth + 1);
                     });
                 };
                 nest(s, 1);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gls g;
        g.Header();
        Node(g, "ignored", NoMore);  // an unknown top-level chunk first: skipped
        c.body(g);
        // A fresh scene for each case, so the checks for empty lists do not see what an earlier
        // case left.
        scene_ = cGiles();
        EXPECT_FALSE(Load(g));
        EXPECT_TRUE(scene_.nodes.empty());
        EXPECT_TRUE(scene_.lightmaps.empty());
    }
    // The deepest nesting allowed reads.
    Gls g;
    g.Header();
    g.Chunk(0x1000, [](Gls& s) {
        std::function<void(Gls&, int)> nest = [&](Gls& at, int depth) {
            at.Chunk(0x1001, [&](Gls& n) {
                // Stops at exactly kMaxGlsDepth nodes. The innermost gets an empty 0x4000 chunk
                // instead of a child, which keeps that node but not the empty ones around it,
                // hence the single node expected.
                if (depth < kMaxGlsDepth)
                    nest(n, depth + 1);
                else
                    n.Dword(0x4000).Dword(0);
            });
        };
        nest(s, 1);
    });
    scene_ = cGiles();
    ASSERT_TRUE(Load(g));
    EXPECT_EQ(scene_.nodes.size(), 1u);
}

}  // namespace
}  // namespace orv::tolvane::tests
