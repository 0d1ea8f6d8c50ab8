// The movie reader on movies the test writer makes: the header of plain and compressed files,
// what is not read, and damaged tag lists that keep what was read before the damage.
#include "platform/swf/movie_reader.h"

#include <gtest/gtest.h>

#include "tests/platform/swf/movie_writer.h"

namespace orv::platform::swf {
namespace {

using test::swf::Colour;
using test::swf::MovieWriter;
using test::swf::Place;

// Sizes here are in pixels and the reader gives twips, 20 to a pixel. The stage of 200x100 becomes
// 4000x2000, the line width 2 becomes 40 and the place x of 10 becomes 200.
MovieWriter TwoFrameMovie() {
    MovieWriter writer(200, 100, 24, 2);
    writer.Background(0x12, 0x34, 0x56);
    writer.RectangleShape(1, 0, 0, 20, 20, Colour{255, 0, 0}, 2, Colour{0, 0, 0});
    Place place;
    place.character = 1;
    place.x = 10;
    writer.PlaceObject(place);
    writer.FrameLabel("start");
    writer.ShowFrame();
    // The second frame has no tags of its own, so all the content belongs to the first.
    writer.ShowFrame();
    return writer;
}

TEST(MovieReader, PlainAndCompressedFilesGiveTheSameMovie) {
    for (const bool compressed : {false, true}) {
        const std::vector<std::uint8_t> bytes = TwoFrameMovie().Finish(compressed);
        Movie movie;
        std::string error;
        ASSERT_TRUE(ReadMovie(bytes.data(), bytes.size(), movie, &error)) << error;
        EXPECT_EQ(movie.stage.xMax, 4000) << compressed;
        EXPECT_EQ(movie.stage.yMax, 2000);
        EXPECT_DOUBLE_EQ(movie.frameRate, 24);
        EXPECT_EQ(movie.frameCount, 2);
        EXPECT_EQ(movie.background, (Rgba{0x12, 0x34, 0x56, 255}));
        ASSERT_EQ(movie.root.frames.size(), 2u);
        EXPECT_EQ(movie.root.frames[0].label, "start");
        ASSERT_EQ(movie.dictionary.count(1), 1u);
        const Shape& shape = movie.dictionary.at(1)->shape;
        ASSERT_EQ(shape.fills.size(), 1u);
        EXPECT_EQ(shape.fills[0].color, (Rgba{255, 0, 0, 255}));
        ASSERT_EQ(shape.lines.size(), 1u);
        EXPECT_EQ(shape.lines[0].width, 40);
        ASSERT_EQ(shape.edges.size(), 4u);
        // The outline starts at the top left corner and first runs 20 pixels to the right, so the
        // second edge begins at x = 20 * 20 = 400.
        EXPECT_DOUBLE_EQ(shape.edges[1].x0, 400);
        // Style indices count from 1, with 0 for none, so 1 means the first entry of the fills or
        // the lines.
        EXPECT_EQ(shape.edges[0].fill1, 1u);
        EXPECT_EQ(shape.edges[0].line, 1u);
        ASSERT_EQ(movie.root.frames[0].tags.size(), 1u);
        EXPECT_DOUBLE_EQ(movie.root.frames[0].tags[0].place.matrix.tx, 200);
    }
}

TEST(MovieReader, WhatIsNotAMovieOrNotReadHereIsRefusedWithItsReason) {
    const std::vector<std::uint8_t> good = TwoFrameMovie().Finish(false);
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> lzma = good;
    // One changed signature byte gives ZWS, and the rest is still a good plain movie, so the
    // refusal rests on the signature alone.
    lzma[0] = 'Z';
    std::vector<std::uint8_t> other = good;
    other[1] = 'X';
    // Ten bytes hold the fixed 8-byte part and two bytes of the stage rectangle, which takes 5 + 4
    // * 13 = 57 bits, or 8 bytes. The cut therefore falls inside the rectangle.
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 10);
    std::vector<std::uint8_t> broken = TwoFrameMovie().Finish(true);
    // Starting at 8 leaves the signature, version and length as written and spoils only the
    // compressed part.
    for (std::size_t i = 8; i < broken.size(); ++i) broken[i] = 0xA5;  // no zlib stream
    const Case cases[] = {
        {{'F', 'W', 'S'}, "the file is too short for a movie header"}, {other, "the file is not a movie"},
        {lzma, "LZMA-compressed movies are not read by this player"},  {headerOnly, "the movie header is incomplete"},
        {broken, "the compressed movie cannot be inflated"},
    };
    for (const Case& c : cases) {
        Movie movie;
        std::string error;
        EXPECT_FALSE(ReadMovie(c.bytes.data(), c.bytes.size(), movie, &error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

TEST(MovieReader, ADamagedTagListKeepsWhatCameBeforeAndPadsTheFrames) {
    // The header promises three frames but only one ShowFrame follows, so the reader has to add
    // the missing ones as empty frames.
    MovieWriter writer(100, 100, 12, 3);
    writer.RectangleShape(1, 0, 0, 10, 10, Colour{0, 255, 0});
    Place place;
    place.character = 1;
    writer.PlaceObject(place);
    writer.ShowFrame();
    // A tag that says it is longer than the file.
    writer.Tag(26, {});
    std::vector<std::uint8_t> bytes = writer.Finish(false);
    // The end tag is two zero bytes; left in place, it would stop the reader before the damaged
    // tag.
    bytes.resize(bytes.size() - 2);  // no end tag
    // Low byte first, BF 06 is 0x06BF = 26 * 64 + 63: tag code 26, with 63 in the length bits as
    // the sign of a 32-bit length.
    bytes.push_back(0xBF);           // place, long length follows
    bytes.push_back(0x06);
    // The length reads as 0x7FFFFFFF, the largest positive signed 32-bit value, so adding it to a
    // position in a signed int would overflow.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x7F});
    Movie movie;
    ASSERT_TRUE(ReadMovie(bytes.data(), bytes.size(), movie, nullptr));
    ASSERT_EQ(movie.root.frames.size(), 3u);
    EXPECT_EQ(movie.root.frames[0].tags.size(), 1u);
    EXPECT_TRUE(movie.root.frames[2].tags.empty());

    // A compressed file cut short plays what its stream held.
    const std::vector<std::uint8_t> whole = TwoFrameMovie().Finish(true);
    // The cut keeps the 8 uncompressed bytes and the front of the zlib stream. The length field
    // still gives the whole size, so the reader cannot rely on getting that much.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3));
    Movie partial;
    ASSERT_TRUE(ReadMovie(cut.data(), cut.size(), partial, nullptr));
    EXPECT_EQ(partial.frameCount, 2);
    EXPECT_EQ(partial.root.frames.size(), 2u);
}

}  // namespace
}  // namespace orv::platform::swf
