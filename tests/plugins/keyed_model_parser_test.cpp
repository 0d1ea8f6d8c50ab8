// The .3kv reader on its own: how values are found and converted, what the model description
// holds, and which files fail to read.

#include "plugins/merrow/keyed_model_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/plugins/keyed_model_text.h"

namespace orv::merrow {
namespace {

using test::Block;
using test::Field;
using test::KeySet;
using test::Limb;
using test::Model;
using test::Triangle;

// Uses EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
// parse the test goes on with whatever the model holds, so callers assert sizes before they index.
KeyedModel Parsed(const std::string& text) {
    KeyedModel model;
    const ParseResult result = ParseKeyedModel(text, model);
    EXPECT_TRUE(result.ok) << result.error << "\n" << text;
    return model;
}

// Leading white space is skipped and conversion stops at the first character that does not fit,
// with 0 when nothing was read. The leniency has limits: hexadecimal, "inf" and "nan" give 0 as
// floats too, where strtof would accept them.
TEST(KeyedModelNumbers, ValuesConvertWithTheCLibrarysLeniency) {
    struct Case {
        const char* text;
        float asFloat;
        std::int32_t asSigned;
        std::uint32_t asUnsigned;
    };
    // "1e2" is 100 as a float but 1 as an integer, which stops at the e. Signed values outside the
    // range are held at its ends. Unsigned ones wrap when the magnitude fits 32 bits, so "-1"
    // gives 0xFFFFFFFF and "-4294967295" gives 1; beyond that they are held at 0xFFFFFFFF.
    for (const Case& c :
         {Case{"12", 12, 12, 12}, Case{"  \n\t7.5xyz", 7.5f, 7, 7}, Case{"", 0, 0, 0}, Case{"abc", 0, 0, 0},
          Case{"-1", -1, -1, 0xFFFFFFFFu}, Case{"+3", 3, 3, 3}, Case{"- 3", 0, 0, 0}, Case{"--3", 0, 0, 0},
          Case{"1e2", 100, 1, 1}, Case{"0x10", 0, 0, 0}, Case{"inf", 0, 0, 0}, Case{"nan", 0, 0, 0},
          Case{".5", 0.5f, 0, 0}, Case{"5000000000", 5e9f, 2147483647, 0xFFFFFFFFu},
          Case{"-5000000000", -5e9f, -2147483647 - 1, 0xFFFFFFFFu},
          Case{"-4294967295", -4294967295.0f, -2147483647 - 1, 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueAsFloat(c.text), c.asFloat);
        EXPECT_EQ(ValueAsSigned(c.text), c.asSigned);
        EXPECT_EQ(ValueAsUnsigned(c.text), c.asUnsigned);
    }
}

TEST(KeyedModelParser, TextsKeepTheirBlanksAndNumbersMayStandOnTheirOwnLines) {
    const std::string limb =
        "LimbName | arm left |LimbParent |\n -1 |LimbTextureID |0 |FileNamed |skin.png |"
        "VertexCount |0 |LimbOffset |\n1.5 |\n-2 |\n3e1 |LimbScale |100 |100 |100 |"
        "LimbRotate |0 |0 |0 |LimbColorRGB |1 |2 |3 |";
    const KeyedModel model = Parsed("ObjectsCount |1 |NewObject |Limbs |1 |" + limb);
    ASSERT_EQ(model.objects.size(), 1u);
    ASSERT_EQ(model.objects[0].limbs.size(), 1u);
    const KeyedLimb& l = model.objects[0].limbs[0];
    // The blank after the opening bar is part of the text, while the one before the closing bar
    // belongs to the delimiter.
    EXPECT_EQ(l.name, " arm left");
    EXPECT_EQ(l.parent, -1);
    EXPECT_EQ(l.textureFile, "skin.png");
    EXPECT_EQ(l.offset, (Vec3{1.5f, -2, 30}));
    // Red 1, green 2 and blue 3 are packed with red in the low byte.
    EXPECT_EQ(l.colour, 0x030201u);
}

TEST(KeyedModelParser, KeysAreFoundAnywhereAheadAndTextBetweenFieldsIsSkipped) {
    // Unknown keys, keys never looked for and stray text sit between the fields; the text ends at its
    // first zero byte.
    std::string text = "junk ObjectsCount | 1 |LimbKeyTextureID | 9 |NewObject |\nLimbs | 1 | more junk\n" +
                       Limb("a", -1) + "LimbKeyColorRGB | 1 | 2 | 3 |";
    // The zero byte is added as a string of length 1, since a zero inside a literal would end the
    // literal there. If the parser read on past it, this block would put one key into the model.
    text += std::string(1, '\0') + Block("10", KeySet(0, 1));
    const KeyedModel model = Parsed(text);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].limbs[0].name, "a");
    EXPECT_TRUE(model.keys.empty()) << "the block after the zero byte is not part of the text";
}

TEST(KeyedModelParser, LimbValuesBecomeWhatTheRuntimeTakes) {
    // Limb a has a mesh of one triangle, and b has no vertices and names a as its parent by the
    // index 0.
    const KeyedModel model = Parsed(Model({Limb("a", -1, Triangle()), Limb("b", 0)}));
    const KeyedLimb& a = model.objects[0].limbs[0];
    EXPECT_EQ(a.scale, (Vec3{1, 0.5f, 2})) << "scales are percent";
    // Each colour part keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(a.colour, 44u | 2u << 8 | 3u << 16) << "a red of 300 is used as 44";
    ASSERT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(a.vertices[2].position, (Vec3{2, 0, 0}));
    EXPECT_EQ(a.vertices[2].normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(a.vertices[2].uv, (std::array<float, 2>{0.5f, 1}));
    ASSERT_EQ(a.triangles.size(), 1u);
    EXPECT_EQ(a.triangles[0], (std::array<std::uint16_t, 3>{0, 1, 2}));
    EXPECT_EQ(model.objects[0].limbs[1].parent, 0);
    EXPECT_TRUE(model.objects[0].limbs[1].vertices.empty());
}

TEST(KeyedModelParser, TheIndexCountIsRoundedDownToWholeTrianglesAndNoMoreIndicesAreRead) {
    // 7 indices make two triangles; a third "Index |" field after them belongs to nothing, and a
    // limb with no vertices reads no index fields at all.
    std::string mesh = Field("VertexCount", {"3"});
    for (int v = 0; v < 3; ++v)
        mesh += Field("Pos", {"0", "0", "0"}) + Field("Normals", {"0", "0", "0"}) + Field("UV", {"0", "0"});
    // 7 / 3 rounds down to 2 triangles, so two index fields are read and the seventh index is
    // never asked for.
    mesh += Field("VertIndexCount", {"7"}) + Field("Index", {"0", "1", "2"}) + Field("Index", {"2", "1", "0"});
    // The last index field would be taken by limb b if it looked for one. Its 9s are also past the
    // vertices, so using them could not go unnoticed.
    const KeyedModel model = Parsed(Model({Limb("a", -1, mesh), Limb("b", -1)}) + Field("Index", {"9", "9", "9"}));
    EXPECT_EQ(model.objects[0].limbs[0].triangles.size(), 2u);
    EXPECT_EQ(model.objects[0].limbs[0].triangles[1], (std::array<std::uint16_t, 3>{2, 1, 0}));
    EXPECT_TRUE(model.objects[0].limbs[1].triangles.empty());
}

TEST(KeyedModelParser, KeysAreRelativeToTheLimbsKeyZeroAndCarryTheBlocksSpeed) {
    // The sets are key 0 and key 5 for limb 1, one for a limb 3 that does not exist, and key 2 for
    // limb 2. Limb numbers in a key set count from 1, while the model's limb index counts from 0.
    const std::string keys = KeySet(0, 1, "1") + KeySet(5, 1, "1") + KeySet(3, 3) + KeySet(2, 2, "4");
    const KeyedModel model =
        Parsed(Model({Limb("a", -1), Limb("b", 0)}) + Block("1000", keys) + Block("16", KeySet(1, 1, "0")));
    ASSERT_EQ(model.keys.size(), 4u) << "the key set of limb 3 of 2 is skipped";
    EXPECT_EQ(model.keys[0].offset, (Vec3{1, 0, 0}));
    EXPECT_EQ(model.keys[0].scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(model.keys[1].frame, 5);
    EXPECT_EQ(model.keys[1].offset, (Vec3{2, 0, 0})) << "key 5 reads (1, 0, 0) on a base of (1, 0, 0)";
    // Scales are added to the base as offsets are: 1 from key 5 on a base of 1 gives 2.
    EXPECT_EQ(model.keys[1].scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(model.keys[2].limb, 1u);
    EXPECT_EQ(model.keys[2].offset, (Vec3{4, 0, 0})) << "a key before any key 0 is relative to zero";
    // The speed is 1000 / (60 * milliseconds): 1000 ms gives 1/60, and the second block's 16 ms
    // gives 1000 / 960 = 1.0417.
    EXPECT_EQ(model.keys[0].speed, 0.016666668f);
    EXPECT_NEAR(model.keys[3].speed, 1.0417f, 1e-4f);
    // This key reads (0, 0, 0) and its block has no key 0, so the (1, 0, 0) comes from the base
    // kept from the first block.
    EXPECT_EQ(model.keys[3].offset, (Vec3{1, 0, 0})) << "the next block's key 1 adds limb 1's base";
}

TEST(KeyedModelParser, AKeySetAfterTheBlocksEndEndsTheBlock) {
    // The stray key set lies after the first block's end: it is not read, and the next block search
    // starts at that end and finds the second block, whose key set is read.
    const std::string text = Model({Limb("a", -1)}) + Field("AnimationSpeedMillisecondResponce", {"10"}) +
                             Field("AnimationObjectFrames", {"1"}) + Field("EndObjectFrames") + KeySet(7, 1) +
                             Block("10", KeySet(8, 1));
    const KeyedModel model = Parsed(text);
    ASSERT_EQ(model.keys.size(), 1u);
    // The frame number tells the two sets apart: 7 here would mean that the stray one had been
    // read.
    EXPECT_EQ(model.keys[0].frame, 8);
}

// What is absent may still give a readable file: without ObjectsCount the result is an empty
// model, and a block after it is not looked at. A key set for limb 0 is skipped like one past the
// last limb, since limb numbers start at 1.
TEST(KeyedModelParser, FilesThatStillRead) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t objects;
        std::size_t keys;
    };
    const std::string one = Model({Limb("a", -1)});
    for (const Case& c :
         {Case{"no ObjectsCount", "nothing here", 0, 0},
          Case{"no ObjectsCount, with a block", Block("10", KeySet(0, 1)), 0, 0},
          Case{"ObjectsCount 0", Field("ObjectsCount", {"0"}), 0, 0},
          Case{"a block without AnimationObjectFrames", one + Field("AnimationSpeedMillisecondResponce", {"5"}), 1, 0},
          Case{"a block without KeySet", one + Block("5", ""), 1, 0},
          Case{"a key set for limb 0", one + Block("5", KeySet(0, 0)), 1, 0}}) {
        // A fresh model for each case keeps the counts from including what an earlier text left
        // behind.
        KeyedModel model;
        const ParseResult result = ParseKeyedModel(c.text, model);
        EXPECT_TRUE(result.ok) << c.what << ": " << result.error;
        EXPECT_EQ(model.objects.size(), c.objects) << c.what;
        EXPECT_EQ(model.keys.size(), c.keys) << c.what;
    }
}

// Once a count or a key has announced a field, its absence is an error, in contrast to the
// optional parts above. Note the pair with ObjectsCount: a block after a missing count reads, but
// after a count of 0 it fails.
TEST(KeyedModelParser, FilesThatFailToRead) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string one = Model({Limb("a", -1)});
    std::string noName = Limb("a", -1);
    // Drops the last letter of the 8-letter key at the start of the limb, so LimbName is not found
    // while the rest of the limb stays whole.
    noName.replace(0, 8, "LimbNam");
    // Parents are limb indices from 0: with two limbs, parent 2 is past the end, and in the cycle
    // limbs 1 and 2 name each other. Index 3 is the first one past the triangle's three vertices.
    // A speed of 0 ms would be the divisor when the block's speed is worked out.
    for (const Case& c : {
             Case{"a count without its end", "ObjectsCount | 1"},
             Case{"more objects than written",
                  Field("ObjectsCount", {"2"}) + Field("NewObject") + Field("Limbs", {"0"})},
             Case{"a missing NewObject", Field("ObjectsCount", {"1"}) + Field("Limbs", {"0"})},
             Case{"a missing limb key",
                  Field("ObjectsCount", {"1"}) + Field("NewObject") + Field("Limbs", {"1"}) + noName},
             Case{"a missing vertex field",
                  Model({Limb("a", -1, Field("VertexCount", {"1"}) + Field("Pos", {"0", "0", "0"}))})},
             Case{"a float value without its end", Model({Limb("a", -1)}).substr(0, one.find("LimbRotate") + 16)},
             Case{"ObjectsCount 0 with a block", Field("ObjectsCount", {"0"}) + Block("10", KeySet(0, 1))},
             Case{"a block without its end", one + Field("AnimationSpeedMillisecondResponce", {"5"}) +
                                                 Field("AnimationObjectFrames", {"1"}) + KeySet(0, 1)},
             Case{"object number 0", one + Field("AnimationSpeedMillisecondResponce", {"5"}) +
                                         Field("AnimationObjectFrames", {"0"}) + Field("EndObjectFrames")},
             Case{"a key set without LimbSet", one + Block("5", Field("KeySet", {"0"}))},
             Case{"a key without its rotation", one + Block("5", Field("KeySet", {"0"}) + Field("LimbSet", {"1"}) +
                                                                     Field("LimbKeyOffset", {"0", "0", "0"}) +
                                                                     Field("LimbKeyScale", {"1", "1", "1"}))},
             // Faults of the format that would build a broken model: these fail as well.
             Case{"a negative vertex count", Model({Limb("a", -1, Field("VertexCount", {"-1"}))})},
             Case{"a negative index count", Model({Limb("a", -1,
                                                        Triangle().substr(0, Triangle().find("VertIndexCount")) +
                                                            Field("VertIndexCount", {"-3"}))})},
             Case{"an index past the vertices",
                  Model({Limb("a", -1,
                              Triangle().substr(0, Triangle().find("Index |")) + Field("Index", {"0", "1", "3"}))})},
             Case{"a parent past the limbs", Model({Limb("a", -1), Limb("b", 2)})},
             Case{"a limb its own parent", Model({Limb("a", 0)})},
             Case{"parents in a cycle", Model({Limb("a", -1), Limb("b", 2), Limb("c", 1)})},
             Case{"a speed of 0 ms", one + Block("0", KeySet(0, 1))},
         }) {
        KeyedModel model;
        const ParseResult result = ParseKeyedModel(c.text, model);
        EXPECT_FALSE(result.ok) << c.what;
        // A failure must also say why, so an empty error text counts as a mistake of its own.
        EXPECT_FALSE(result.error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace orv::merrow
