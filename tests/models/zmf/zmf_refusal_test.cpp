// The reader's refusals: every check of the header area, the table headers, the roots and the
// records, each with a file that differs from a loading one in that one respect; files that must
// load although they look odd; every cut of a valid file; and the unnamed pivot as the writer
// stores it.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "models/common/model_limits.h"
#include "tests/models/zmf/zmf_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::ZmfBuilder;
using orv::test::ZmfEntity;
using orv::test::ZmfMesh;
using orv::test::ZmfRef;
using orv::test::ZmfSurface;
using orv::test::ZmfVertex;
using Bytes = std::vector<std::uint8_t>;

// Stores the value lowest byte first, whatever the byte order of the machine: 0x1234 becomes 34 12
// 00 00. It overwrites four bytes in place, so at + 4 must not go past the end.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The byte is widened before the shift. Left as it is, it would be promoted to a signed int,
    // and a high byte of 0x80 or more shifted by 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// The payload position of the section chunk with that id, walking the chunks up to the roots.
std::size_t Payload(const Bytes& bytes, std::uint32_t id) {
    // A chunk is an id, a length and that many bytes, so the next one starts 8 + length further
    // on. The condition makes sure that both header words can be read.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        if (Get32(bytes, at) == id) return at + 8;
        // The walk ends at the roots chunk, after testing its id, so the roots chunk itself can
        // still be asked for but nothing behind it.
        if (Get32(bytes, at) == 164009) break;
        at += 8 + Get32(bytes, at + 4);
    }
    // The failure is recorded without stopping, because a function that returns a value cannot use
    // a fatal assertion. The case counts as failed whatever the patch at position 0 then does.
    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

// The stored normal points along negative z, at right angles to the plane in which these points
// lie.
ZmfVertex At(float x, float y) {
    ZmfVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.normal[2] = -1;
    return v;
}

ZmfSurface Quad() {
    ZmfSurface s;
    s.vertices = {At(0, 0), At(1, 0), At(0, 1), At(1, 1)};
    // Two triangles share the edge from vertex 1 to vertex 2. With four vertices the valid indexes
    // are 0 to 3, which is why several refusal cases use 4 as the first bad one.
    s.indices = {0, 2, 1, 1, 2, 3};
    return s;
}

// A named mesh with one quad surface, a track and a pivot child: the base every case changes.
struct Model {
    ZmfSurface surface = Quad();
    // Adds a bone entity and binds it to the surface. Cases about bone slots, bone bytes and the
    // mask word need it, since the plain model has no bones.
    bool withBone = false;
    bool strayLink = false;                   // a second track link past the track table, after a good one
    // Runs on the empty builder, so that changed sizes and section orders are in place before the
    // first record is added.
    std::function<void(ZmfBuilder&)> before;  // builder settings
    // Runs on the finished file, for values the builder would not produce itself. It changes bytes
    // without updating anything that depends on them.
    std::function<void(Bytes&)> after;        // byte patches

    // Builds the file anew on each call and leaves the model as it was: settings first, then
    // records, then entries, then byte patches.
    Bytes Build() const {
        ZmfBuilder b;
        if (before) before(b);
        ZmfEntity pivot;
        pivot.name = b.AddString("child");
        ZmfRef bone;
        // A copy, because the bone references below are filled in for this build and the method is
        // const.
        ZmfSurface s = surface;
        if (withBone) {
            ZmfEntity boneEntity;
            boneEntity.kind = 3;
            bone = b.AddEntity(boneEntity);
            // A case that does not choose a slot gets slot 1. The references are then set for
            // whatever slots there are, since a case cannot know where the bone's record will be.
            if (s.bones.empty()) s.bones = {orv::test::ZmfBone{1}};
            for (orv::test::ZmfBone& each : s.bones) each.entity = bone;
        }
        ZmfMesh mesh;
        mesh.surfaces = {s};
        ZmfEntity entity;
        entity.kind = 2;
        entity.name = b.AddString("mesh");
        entity.geometry = b.AddMesh(mesh);
        // A good track always comes first: length 5, with keys at frames 0 and 5.
        entity.tracks = {b.AddTrack(5, {orv::test::ZmfKey{0}, orv::test::ZmfKey{5}})};
        // The fields are position, length and index. One track exists, so its index is 0, and 7
        // lies outside the table.
        if (strayLink) entity.tracks.push_back(ZmfRef{4, 48, 7});
        const ZmfRef meshRef = b.AddEntity(entity);
        const ZmfRef child = b.AddEntity(pivot);
        // The bone's entry comes before the mesh's, and a later one puts it under the mesh, the
        // same order as in the skinned models of the loading tests.
        if (withBone) b.AddEntry(bone);
        b.AddEntry(meshRef);
        b.AddEntryUnder(child, meshRef);
        if (withBone) b.AddEntryUnder(bone, meshRef);
        Bytes bytes = b.Build();
        if (after) after(bytes);
        return bytes;
    }
};

// One row of the table: a label for failure messages, the model to build, and whether it must
// load.
struct Case {
    const char* name;
    Model model;
    bool loads;
};

using ZmfRefusals = ZmfTest;

TEST_F(ZmfRefusals, EachCheckRefusesItsFileAndEachLeniencyLoads) {
    ZmfSurface noNormals = Quad();
    // Without bit 0x2 no normals are stored, so the reader has to compute them.
    noNormals.format = 0x4;
    // Returns a hook that changes one entry of the record size list. The inner function copies the
    // entry and the value, as it runs long after this call has returned.
    const auto sizes = [](int entry, std::uint32_t value) {
        return [=](ZmfBuilder& b) { b.recordSizes[entry] = value; };
    };
    // Starts from a fresh quad each time, so no case inherits a change from another.
    const auto surfaceWith = [](const std::function<void(ZmfSurface&)>& change) {
        ZmfSurface s = Quad();
        change(s);
        return s;
    };
    // The plain row shows that the base model loads, so a refusal in another row comes from what
    // that row changes. Several rows come in pairs on both sides of a limit, such as versions 9999
    // and 10000 or bone slots 110 and 111.
    const std::vector<Case> cases = {
        {"plain", {}, true},
        {"version 9999", {.before = [](ZmfBuilder& b) { b.version = 9999; }}, true},
        {"version 10000", {.before = [](ZmfBuilder& b) { b.version = 10000; }}, false},
        {"word size 8", {.before = [](ZmfBuilder& b) { b.wordSize = 8; }}, false},
        {"header flags", {.before = [](ZmfBuilder& b) { b.headerFlags = 1; }}, false},
        {"directory flags", {.before = [](ZmfBuilder& b) { b.directoryFlags = 1; }}, false},
        {"section repeated",
         {.before = [](ZmfBuilder& b) { b.sectionOrder = {2, 3, 4, 4, 14, 5, 13, 6, 7, 8}; }},
         false},
        {"section out of order",
         {.before = [](ZmfBuilder& b) { b.sectionOrder = {2, 4, 3, 14, 5, 13, 6, 7, 8}; }},
         false},
        {"section missing", {.before = [](ZmfBuilder& b) { b.sectionOrder = {2, 3, 4, 14, 5, 13, 6, 8}; }}, false},
        {"sections 13 and 14 left out",
         {.before = [](ZmfBuilder& b) { b.sectionOrder = {2, 3, 4, 5, 6, 7, 8}; }},
         true},
        {"sections 13 and 14 first",
         {.before = [](ZmfBuilder& b) { b.sectionOrder = {13, 14, 2, 3, 4, 5, 6, 7, 8}; }},
         true},
        // A sprite table after the roots, which would be refused (record size 0), is never read.
        {"sections 13 and 14 after 9",
         {.before =
              [](ZmfBuilder& b) {
                  // A section's chunk id is 164000 plus its number, so sections 13 and 14 are
                  // written here as 164013 and 164014, behind the roots and not among the tables.
                  b.sectionOrder = {2, 3, 4, 5, 6, 7, 8};
                  b.chunksAfterRoots = {{164013, Bytes(12, 0)}, {164014, Bytes(12, 0)}};
              }},
         true},
        {"chunk 164015 skipped",
         {.before =
              [](ZmfBuilder& b) {
                  // The id lies above those of the known sections, and the reader steps over the
                  // chunk by its length.
                  b.extraChunks = {{164015, Bytes(20, 0xEE)}};
              }},
         true},
        {"chunk 170000 skipped",
         {.before =
              [](ZmfBuilder& b) {
                  b.extraChunks = {{170000, Bytes(4, 1)}};
              }},
         true},
        {"unknown chunk of length 0",
         {.before =
              [](ZmfBuilder& b) {
                  // The same id loads with 20 bytes of content, so it is the length of 0 that is
                  // refused here, not the id.
                  b.extraChunks = {{164015, {}}};
              }},
         false},
        {"id below 164000",
         {.before =
              [](ZmfBuilder& b) {
                  // One below the lowest section id. Unknown ids above the sections are skipped,
                  // but those below are not.
                  b.extraChunks = {{163999, Bytes(4, 0)}};
              }},
         false},
        {"section 0 again",
         {.before =
              [](ZmfBuilder& b) {
                  b.extraChunks = {{164000, Bytes(12, 0)}};
              }},
         false},
        {"section 10",
         {.before =
              [](ZmfBuilder& b) {
                  // Ids inside the range of the sections are not treated as unknown and skipped,
                  // unlike 164015 above. The same holds for section 12 further down.
                  b.extraChunks = {{164010, Bytes(16, 0)}};
              }},
         false},
        {"section 12 on its own",
         {.before =
              [](ZmfBuilder& b) {
                  b.extraChunks = {{164012, Bytes(16, 0)}};
              }},
         false},
        {"bytes after the end of data", {.before = [](ZmfBuilder& b) { b.tail = Bytes(300, 0xAB); }}, true},
        {"record size entry 0 below 12", {.before = sizes(0, 11)}, false},
        {"record size entry 2 below 8", {.before = sizes(2, 7)}, false},
        {"record size entry 5 below 12", {.before = sizes(5, 11)}, false},
        {"record size entry 9 below 12", {.before = sizes(9, 11)}, false},
        {"record size entry 8 unchecked", {.before = sizes(8, 0)}, true},
        {"longer records",
         {.before =
              [](ZmfBuilder& b) {
                  // All the tables grow at once, so a reader that moved on by its own idea of a
                  // record's size, and not by the size in the file, would lose its place.
                  b.recordSizes[4] = b.recordSizes[5] = 20;
                  b.textureSize = 80, b.brushSize = 240, b.shaderSize = 20, b.spriteSize = 40;
                  b.meshHeaderSize = 48, b.surfaceSize = 128, b.trackHeadSize = 12, b.keySize = 52;
                  b.entityFixedSize = 150, b.entrySize = 20;
              }},
         true},
        {"shorter entity and track records",
         {.before = [](ZmfBuilder& b) { b.entityFixedSize = 100, b.trackHeadSize = 4; }},
         true},
        {"entry size 0", {.before = [](ZmfBuilder& b) { b.entrySize = 0; }}, false},
        {"directory end past the file",
         {.after =
              [](Bytes& f) { Put32(f, ZmfBuilder::kDirectoryAt + 4, Get32(f, ZmfBuilder::kDirectoryAt + 4) + 1); }},
         false},
        {"directory end before its start",
         {.after =
              [](Bytes& f) { Put32(f, ZmfBuilder::kDirectoryAt + 4, Get32(f, ZmfBuilder::kDirectoryAt + 8) - 1); }},
         false},
        {"directory end of 2^31",
         {.after = [](Bytes& f) { Put32(f, ZmfBuilder::kDirectoryAt + 4, 0x80000000u); }},
         false},
        {"table offset past the end of data",
         {.after = [](Bytes& f) { Put32(f, Payload(f, 164004), 0x100000); }},
         false},
        {"simple table of record size 0", {.after = [](Bytes& f) { Put32(f, Payload(f, 164013) + 8, 0); }}, false},
        {"string table longer text than bytes",
         {.after = [](Bytes& f) { Put32(f, Payload(f, 164003) + 8, 10000); }},
         false},
        // 0x80000000 x 2 wraps to 0 in 32 bits, which would pass the byte count.
        {"entity fixed size times count wraps",
         {.after = [](Bytes& f) { Put32(f, Payload(f, 164008) + 8, 0x80000000u); }},
         false},
        {"mesh surface size times largest count wraps",
         {.after =
              [](Bytes& f) {
                  // 0x40000000 x 4 is 2^32, which wraps to 0 in 32 bits and would look like a
                  // table that needs no bytes at all.
                  Put32(f, Payload(f, 164006) + 16, 0x40000000u);
                  Put32(f, Payload(f, 164006) + 20, 4);
              }},
         false},
        {"track bytes not above the keys",
         {.after = [](Bytes& f) { Put32(f, Payload(f, 164007) + 16, 10000); }},
         false},
        {"root count 2 of one root", {.after = [](Bytes& f) { Put32(f, Payload(f, 164008) + 20 + 8 + 12, 2); }}, false},
        {"normals computed", {.surface = noNormals}, true},
        {"normals computed over coordinates past the int range",
         {.surface = surfaceWith([](ZmfSurface& s) {
              // The format leaves the normals out, so that they are computed from the coordinate
              // set on the next line.
              s.format = 0x4;
              // 3e25 is a valid float but far beyond the largest 32-bit int, about 2.1e9, and its
              // square no longer fits a float either. The computation has to cope with both.
              s.vertices[3].position[0] = 3e25f;
          })},
         true},
        {"stride below the fields",
         {.surface = surfaceWith([](ZmfSurface& s) { s.format = 0x2, s.sets = 1, s.stride = 20; })},
         false},
        {"full layout with stride 116", {.surface = surfaceWith([](ZmfSurface& s) { s.stride = 116; })}, false},
        {"more than 8 sets", {.surface = surfaceWith([](ZmfSurface& s) { s.sets = 9; })}, false},
        {"more than 4 components",
         {.surface = surfaceWith([](ZmfSurface& s) { s.sets = 1, s.components = 5; })},
         false},
        {"triangle index past the vertices", {.surface = surfaceWith([](ZmfSurface& s) { s.indices[4] = 4; })}, false},
        {"extreme vertex past the vertices",
         {.surface = surfaceWith([](ZmfSurface& s) {
              // Set together with the holder below, which names vertex 4 of a quad whose last
              // vertex is 3.
              s.ownBox = true;
              s.holders[4] = 4;
          })},
         false},
        {"bone-mask word past the vertices",
         {.surface = surfaceWith([](ZmfSurface& s) { s.maskWord = 5; }), .withBone = true},
         false},
        {"bone slot 0",
         {.surface = surfaceWith([](ZmfSurface& s) { s.bones = {orv::test::ZmfBone{0}}; }), .withBone = true},
         false},
        {"bone slot 111",
         {.surface = surfaceWith([](ZmfSurface& s) { s.bones = {orv::test::ZmfBone{111}}; }), .withBone = true},
         false},
        {"bone slot 110",
         {.surface = surfaceWith([](ZmfSurface& s) { s.bones = {orv::test::ZmfBone{110}}; }), .withBone = true},
         true},
        {"vertex bone byte 111",
         {.surface = surfaceWith([](ZmfSurface& s) { s.vertices[2].bones[3] = 111; }), .withBone = true},
         false},
        // The mesh entity fails after taking its first track, which the reader frees.
        {"track link past the tracks", {.strayLink = true}, false},
        {"name without its zero byte", {.after = [](Bytes& f) { f.back() = 'x'; }}, false},
    };
    // Taken once for the whole table, so a case that leaves something behind also shows up in the
    // rows after it; the first failing row is the one to look at.
    const Census before = TakeCensus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t root = Load(c.model.Build());
        EXPECT_EQ(root != 0, c.loads);
        if (root != 0) {
            // A load counts as right only if the tree is complete, with the mesh as the root and
            // the pivot below it. A nonzero handle alone would not show that.
            EXPECT_EQ(Name(root), "mesh");
            EXPECT_NE(Find(root, "child"), 0u);
            cmd.KillEnt(root);
        }
        // Checked for both outcomes: a refused file must have undone its partial work, and a
        // loaded one must be gone after its root is killed.
        EXPECT_EQ(TakeCensus(), before);
    }
}

TEST_F(ZmfRefusals, ZeroFilledAndSkippedFieldsReadAsTheFormatSays) {
    // A shorter entity record: the animation speed at byte 124 is cut off and reads 0.
    Model shorter{.before = [](ZmfBuilder& b) { b.entityFixedSize = 120; }};
    const std::uintptr_t root = Load(shorter.Build());
    ASSERT_NE(root, 0u);
    EXPECT_EQ(cmd.GetEntAnimSpeed(root), 0.0f);
    cmd.KillEnt(root);

    // A surface of two texture sets without normals or colours: opaque white, no specular colour,
    // sets 2 to 7 zero, and normals computed.
    ZmfSurface s = Quad();
    s.format = 0;
    // Two sets means that sets 0 and 1 are in the file. The 0.25 in set 1 must come back, while
    // the 9 given to set 2 is never written and must read 0.
    s.sets = 2;
    for (ZmfVertex& v : s.vertices) {
        v.uv[1][0] = 0.25f;
        v.uv[2][0] = 9.0f;  // not stored
    }
    const std::uintptr_t bare = Load(Model{.surface = s}.Build());
    ASSERT_NE(bare, 0u);
    const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(bare, 0));
    for (std::uint32_t v = 0; v < surface.vertexCount; ++v) {
        EXPECT_EQ(surface.vertices[v].diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(surface.vertices[v].specular, 0u);
        EXPECT_EQ(surface.vertices[v].TexCoord(1)[0], 0.25f);
        EXPECT_EQ(surface.vertices[v].TexCoord(2)[0], 0.0f);
        // The quad's own normals are left out by format 0, so a reader that did not compute them
        // would leave nothing to reach a length of 1.
        EXPECT_NEAR(std::abs(surface.vertices[v].normal[2]), 1.0f, 1e-5f) << "computed from the flat quad";
    }
    cmd.KillEnt(bare);
}

TEST_F(ZmfRefusals, SizeZeroAndAFolderFailAtOnce) {
    const Census before = TakeCensus();
    // An empty file has no header to read, so it must be refused before any field is looked at.
    EXPECT_EQ(Load({}), 0u);
    EXPECT_EQ(cmd.LoadAnimEnt((folder + "/").c_str(), 0, 0), 0u);
    // A folder that carries a model's file name: the path exists and the name fits, yet there is
    // no file content to read.
    std::filesystem::create_directory(folder + "/dir.zmf");
    EXPECT_EQ(cmd.LoadAnimEnt((folder + "/dir.zmf").c_str(), 0, 0), 0u);
    EXPECT_EQ(TakeCensus(), before);
}

TEST_F(ZmfRefusals, EveryCutOfAValidFileFailsAndLeavesNothing) {
    const Bytes whole = orv::test::SampleZmfModel().Build();
    WriteFlatPng("skin.png", 0xFF808080);
    // Loading the whole file first proves that the failures below come from the cuts. It is freed
    // again before the census is taken.
    const std::uintptr_t loaded = Load(whole);
    ASSERT_NE(loaded, 0u) << "the whole file loads";
    cmd.KillEnt(loaded);
    const Census before = TakeCensus();
    // Directory offsets count from byte 56. In the 512-byte pivot file tested below, the start
    // field 304 means byte 360 and the end field 456 means byte 512, the end of the file.
    const std::uint32_t dataStart = Get32(whole, ZmfBuilder::kDirectoryAt + 8) + 56;
    // Runs from the empty file to the one that lacks just its last byte; the whole file is left
    // out, as it loads.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Load(cut), 0u);
        // The same cut with the directory's end moved to it, so that the records themselves run short.
        if (length > dataStart) {
            // The plain cut above leaves an end that lies past the file, which is enough to refuse
            // it early. Moving the end to length - 56 gets past that check. The subtraction cannot
            // wrap, since length is above a start of at least 56.
            Put32(cut, ZmfBuilder::kDirectoryAt + 4, static_cast<std::uint32_t>(length - 56));
            EXPECT_EQ(Load(cut), 0u);
        }
        // This ends the test at the first length that leaves something behind; going on would
        // repeat the same failure for every later length.
        ASSERT_EQ(TakeCensus(), before);
    }
}

TEST_F(ZmfRefusals, TheUnnamedPivotIsTheWritersFileOf512BytesAndLoadsAsAPivot) {
    ZmfBuilder b;
    b.AddEntry(b.AddEntity(ZmfEntity{}));
    const Bytes bytes = b.Build();
    // The sizes fit together: the data runs from 304 to 456, which is 152 bytes, and 456 plus the
    // 56 bytes ahead of the counted part gives 512.
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(Get32(bytes, ZmfBuilder::kDirectoryAt + 4), 456u);
    EXPECT_EQ(Get32(bytes, ZmfBuilder::kDirectoryAt + 8), 304u);
    const std::uintptr_t root = Load(bytes);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(cmd.GetEntKind(root), 1);
    EXPECT_EQ(Name(root), "");
    cmd.KillEnt(root);
}

// A chain of pivots `depth` levels below the root, each the parent of the next.
Bytes Chain(std::uint32_t depth) {
    ZmfBuilder b;
    std::vector<ZmfRef> refs;
    // The root is level 0, so a chain of depth 2 needs three records; hence the comparison
    // includes depth itself.
    for (std::uint32_t i = 0; i <= depth; ++i) refs.push_back(b.AddEntity(ZmfEntity{}));
    b.AddEntry(refs[0]);
    // Parents are placed before their children, so each entry finds its parent already in the
    // tree, one level further down each time.
    for (std::uint32_t i = 1; i <= depth; ++i) b.AddEntryUnder(refs[i], refs[i - 1]);
    return b.Build();
}

TEST_F(ZmfRefusals, TreesDeeperAndTracksLongerThanTheLimitsAreRefused) {
    // The limit itself must load and one level more must not, which pins the comparison on both
    // sides.
    const std::uintptr_t deepest = Load(Chain(kMaxModelHierarchyDepth));
    EXPECT_NE(deepest, 0u);
    cmd.KillEnt(deepest);
    EXPECT_EQ(Load(Chain(kMaxModelHierarchyDepth + 1)), 0u);

    // The same depth reached by moving a built subtree under a new parent.
    ZmfBuilder b;
    std::vector<ZmfRef> refs;
    for (std::uint32_t i = 0; i <= kMaxModelHierarchyDepth + 1; ++i) refs.push_back(b.AddEntity(ZmfEntity{}));
    // Every record first becomes a tree of its own, so the entries that follow move existing
    // entities instead of placing new ones.
    for (const ZmfRef& ref : refs) b.AddEntry(ref);
    // Builds a chain below refs[1] whose last member is exactly at the limit, which is still
    // allowed.
    for (std::uint32_t i = 2; i <= kMaxModelHierarchyDepth + 1; ++i) b.AddEntryUnder(refs[i], refs[i - 1]);
    // The moved entity itself ends up just one level deep, but its subtree's last member goes from
    // the limit to one past it. Checking the depth of the moved entity alone would miss this.
    b.AddEntryUnder(refs[1], refs[0]);
    EXPECT_EQ(Load(b.Build()), 0u);

    // The tracks have no keys, so it is the stated length that is refused, not the amount of data.
    for (const std::uint32_t length : {kMaxModelTrackFrames, kMaxModelTrackFrames + 1}) {
        ZmfBuilder t;
        ZmfEntity pivot;
        pivot.tracks = {t.AddTrack(length, {})};
        t.AddEntry(t.AddEntity(pivot));
        const std::uintptr_t root = Load(t.Build());
        EXPECT_EQ(root != 0, length == kMaxModelTrackFrames) << length;
        if (root != 0) cmd.KillEnt(root);
    }
}

TEST_F(ZmfRefusals, ASurfacePast65535VerticesOrTrianglesIsRefused) {
    // 65535 is the largest number that fits in 16 bits, and 65536 is the first beyond it. Both
    // vertices and triangles are tried at each count.
    for (const std::uint32_t count : {65535u, 65536u}) {
        ZmfSurface s;
        // Normals are the one optional field kept and there are no texture sets, which keeps the
        // large files small and leaves no normals to compute.
        s.format = 0x2;
        s.sets = 0;
        s.vertices.assign(count, At(0, 0));
        // All vertices start at one point. Moving two of them gives the single triangle an area.
        s.vertices[1].position[0] = 1;
        s.vertices[2].position[1] = 1;
        s.indices = {0, 1, 2};
        const std::uintptr_t root = Load(Model{.surface = s}.Build());
        EXPECT_EQ(root != 0, count == 65535u) << count << " vertices";
        if (root != 0) cmd.KillEnt(root);
        // The same surface is used again with three vertices, so that the vertex limit plays no
        // part in the triangle check.
        s.vertices.resize(3);
        s.indices.clear();
        // The same triangle is repeated, giving 3 x 65535 = 196605 indexes at the limit and 196608
        // just past it. All of them are valid, so the number of triangles is the only reason to
        // refuse.
        for (std::uint32_t t = 0; t < count; ++t) s.indices.insert(s.indices.end(), {0, 1, 2});
        const std::uintptr_t many = Load(Model{.surface = s}.Build());
        EXPECT_EQ(many != 0, count == 65535u) << count << " triangles";
        if (many != 0) cmd.KillEnt(many);
    }
}

}  // namespace
}  // namespace orv::models::test
