// Truncated and malformed files are refused with a specific error and nothing left behind.
#include <gtest/gtest.h>

#include "platform/d3dx9/model/x_scene.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

using xfile::ReadError;

// Feeds damaged .x files to the reader and to the D3DX loaders, and checks both the answer and
// that nothing is left over. Text and Bin put a valid 16-byte header before a body, so that a case
// fails for its body and not for the header. The table checks the kind of error and a part of its
// message, and the truncation test cuts good files at each length. Where a loader is called, the
// HRESULT, the output pointers and the count of objects alive in TestAllocator are what matters.
std::string Text(const std::string& body) { return "xof 0303txt 0032\n" + body; }

struct Case {
    const char* what;
    std::string bytes;
    ReadError error;
    const char* message;  // a part of the message
};

// Writes each word as two bytes, low byte first, as the binary form has them. A 32-bit length
// takes two words: {1, 4, 0} is a name token and the length 4, after which the caller appends the
// four letters.
std::string Bin(std::initializer_list<int> words) {
    std::string bytes = "xof 0303bin 0032";
    for (int w : words) bytes += static_cast<char>(w & 0xFF), bytes += static_cast<char>((w >> 8) & 0xFF);
    return bytes;
}

TEST(MalformedFile, IsRefusedWithAReason) {
    // Three vertices and one triangle, without the closing brace. A case appends a child object
    // and then the brace, so that the mesh itself is sound and the error comes from the child.
    const std::string mesh = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";
    const Case cases[] = {
        {"empty", "", ReadError::BadHeader, "xof"},
        {"short header", "xof 0303txt", ReadError::BadHeader, "xof"},
        {"wrong magic", "xaf 0303txt 0032\n", ReadError::BadHeader, "xof"},
        {"unknown encoding", "xof 0303abc 0032\n", ReadError::BadHeader, "abc"},
        {"float size 16", "xof 0303txt 0016\n", ReadError::BadFloatSize, "0016"},
        {"compressed", "xof 0303bzip0032\x10\x00\x00\x00", ReadError::Compressed, "bzip"},
        {"unclosed object", Text("Frame A { Frame B { }"), ReadError::Truncated, "file ends"},
        {"unterminated string", Text("TextureFilename { \"abc\n\"; }"), ReadError::Syntax, "unterminated"},
        {"stray character", Text("Frame A { > }"), ReadError::Syntax, "unexpected character"},
        {"value outside objects", Text("12; Frame A { }"), ReadError::Syntax, "expected a template"},
        {"template without brace", Text("template X <1-2> }"), ReadError::Syntax, "expected '{'"},
        {"deep nesting",
         Text(std::string(200, ' ') +
              [] {
                  // None of the 200 frames is closed, yet the expected error is TooDeep and not
                  // Truncated: the depth limit has to stop the reader before it meets the end of
                  // the input.
                  std::string s;
                  for (int i = 0; i < 200; ++i) s += "Frame { ";
                  return s;
              }()),
         ReadError::TooDeep, "nested"},
        {"vertex count beyond the values", Text("Mesh M { 1000000; 0;0;0;; 0;; }"), ReadError::BadData,
         "count of 1000000"},
        {"corner beyond the vertices", Text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }"), ReadError::BadData,
         "corner 7"},
        {"two-corner face", Text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }"), ReadError::BadData,
         "fewer than three"},
        {"normals for other faces", Text(mesh + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }"),
         ReadError::BadData, "normal faces"},
        {"texture coordinates not per vertex", Text(mesh + "MeshTextureCoords { 2; 0;0;, 1;1;; } }"),
         ReadError::BadData, "one per vertex"},
        {"missing material", Text(mesh + "MeshMaterialList { 2; 1; 0; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
         ReadError::BadData, "2 materials promised"},
        {"unknown material reference", Text(mesh + "MeshMaterialList { 1; 1; 0; { Steel } } }"), ReadError::BadData,
         "Steel"},
        {"number with two points", Text("Frame A { FrameTransformMatrix { 1.2.3; } }"), ReadError::Syntax,
         "bad number '1.2.3'"},
        {"string for a number", Text("Frame A { FrameTransformMatrix { \"x\"; } }"), ReadError::BadData, "string"},
        {"key with five values", Text("AnimationSet S { Animation { { A } AnimationKey { 2; 1; 0;5;1,2,3,4,5;;; } } }"),
         ReadError::BadData, "5 values"},
        {"key type 9", Text("AnimationSet S { Animation { { A } AnimationKey { 9; 0; } } }"), ReadError::BadData,
         "key type 9"},
        {"binary list longer than the file",
         Bin({1, 4, 0}) + "Mesh" + std::string("\x0a\x00\x06\x00\xff\xff\x00\x00", 8), ReadError::Truncated,
         "list longer"},
        {"binary name longer than the file", Bin({1, 100, 0}) + "Me", ReadError::Truncated, "ends inside a token"},
        {"binary unknown token", Bin({99}), ReadError::Syntax, "unknown token 99"},
        {"binary half a token id", "xof 0303bin 0032\x01", ReadError::Truncated, "ends inside a token"},
    };
    for (const Case& c : cases) {
        xfile::Scene scene;
        const xfile::ReadResult result = xfile::ReadScene(c.bytes, scene);
        EXPECT_EQ(result.error, c.error) << c.what << ": " << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.what << ": " << result.message;
        // A failed read must leave the scene empty even where objects came before the damage, as
        // with the frames of the unclosed case.
        EXPECT_TRUE(scene.frames.empty()) << c.what;
    }
}

// Empty number lists carry no values; a long run of them is passed over one after another, without
// a call per list on the stack.
TEST(MalformedFile, AMillionEmptyBinaryListsReadAsNothing) {
    // The explicit length keeps the zero byte: built from the literal alone, the string would end
    // at it.
    std::string bytes = Bin({1, 5, 0}) + "Frame" + std::string("\x0a\x00", 2);
    // Alternates token 6, an integer list, with token 7, a float list, each followed by a 32-bit
    // count of 0. That makes six bytes a list and about 6 MB in all.
    for (int i = 0; i < 1000000; ++i)
        bytes += std::string(i % 2 ? "\x06\x00\x00\x00\x00\x00" : "\x07\x00\x00\x00\x00\x00", 6);
    bytes += std::string("\x0b\x00", 2);
    xfile::Scene scene;
    const xfile::ReadResult result = xfile::ReadScene(bytes, scene);
    ASSERT_EQ(result.error, ReadError::None) << result.message;
    ASSERT_EQ(scene.frames.size(), 1u);
    EXPECT_TRUE(scene.frames[0]->meshes.empty());
}

// Every prefix of a valid text and binary file is refused without a crash, unless it ends right
// after a top-level object (then it is a shorter valid file), and the loaders leave nothing behind.
TEST(MalformedFile, EveryTruncationOfAValidFileIsRefusedCleanly) {
    xfile::Scene scene;
    ASSERT_EQ(xfile::ReadScene(kTriangleText, scene).error, ReadError::None);
    // The binary file is written from the scene just read, so both forms come from the same
    // content and go through the same cuts.
    for (const std::string& whole : {std::string(kTriangleText), xfile::WriteBinary(scene)}) {
        const std::string path = ScratchFile("cut.x");
        for (std::size_t length = 0; length < whole.size(); ++length) {
            xfile::Scene cutScene;
            const bool read = xfile::ReadScene(whole.substr(0, length), cutScene).error == ReadError::None;
            // Every cut through the reader; every ninth, and those that read, through the loader too.
            if (length % 9 != 0 && !read) continue;
            WriteFile(path, whole.substr(0, length));
            TestAllocator allocator;
            XFrame* root = nullptr;
            XAnimationController* controller = nullptr;
            const HRESULT result = D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_32BIT, FakeDevice(), &allocator,
                                                               nullptr, &root, &controller);
            if (result == d3d9::S_OK) {
                const std::string cut = whole.substr(0, length);
                // The format field is at offset 8 of the header, after the magic and the version.
                // A cut that loaded has a whole header, so compare does not start past the end of
                // the string, where it would throw.
                const bool binary = cut.compare(8, 4, "bin ") == 0;
                const std::size_t last = cut.find_last_not_of(" \r\n");
                // A binary cut must end in the two bytes of the closing-brace token. A text cut
                // may have blanks or line ends after its brace, hence the search for the last
                // other character.
                EXPECT_TRUE(binary ? cut.compare(length - 2, 2, std::string("\x0b\x00", 2)) == 0 : cut[last] == '}')
                    << length;
                if (controller) controller->Release();
                D3DXFrameDestroy(root, &allocator);
            } else {
                EXPECT_EQ(root, nullptr);
                EXPECT_EQ(controller, nullptr);
            }
            // Holds on both paths: after a success D3DXFrameDestroy has given everything back, and
            // after a failure the loader must have done so itself.
            EXPECT_EQ(allocator.alive, 0) << length;
        }
    }
}

TEST(MalformedFile, LoadersAnswerFileErrors) {
    TestAllocator allocator;
    XFrame* root = nullptr;
    XMesh* mesh = nullptr;
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(ScratchFile("absent.x").c_str(), 0, FakeDevice(), &allocator, nullptr, &root,
                                          nullptr),
              D3DXFERR_FILENOTFOUND);
    // A folder opens but cannot be read as a file.
    const std::string folder = ScratchFile("folder.x");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(D3DXLoadMeshFromXA(folder.c_str(), 0, FakeDevice(), nullptr, nullptr, nullptr, nullptr, &mesh),
              D3DXFERR_BADFILE);
    EXPECT_EQ(mesh, nullptr);
    const std::string path = ScratchFile("bad.x");
    WriteFile(path, "xof 0303txt 0032\nFrame {");
    EXPECT_EQ(D3DXLoadMeshFromXA(path.c_str(), 0, FakeDevice(), nullptr, nullptr, nullptr, nullptr, &mesh),
              D3DXFERR_PARSEERROR);
    EXPECT_EQ(mesh, nullptr);
    WriteFile(path, "xof 0303txt 0032\nFrame A { }");
    EXPECT_EQ(D3DXLoadMeshFromXA(path.c_str(), 0, FakeDevice(), nullptr, nullptr, nullptr, nullptr, &mesh),
              D3DXFERR_BADVALUE);  // no triangles at all
    WriteFile(path, kTriangleText);
    // The file is now a good one, so the failure can come only from the allocator, and whatever it
    // handed out before that must be destroyed again.
    allocator.failContainers = true;
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), 0, FakeDevice(), &allocator, nullptr, &root, nullptr),
              d3d9::E_FAIL);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(allocator.alive, 0);
    // The allocator is still set to fail, so INVALIDCALL shows that the null device is refused
    // before a container is asked for; otherwise the answer would be E_FAIL again.
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), 0, nullptr, &allocator, nullptr, &root, nullptr),
              d3d9::D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
