/*
 * Parses a plain or zlib-compressed movie into its header values, character dictionary and root
 * timeline. ReadMovieFile loads the bytes for ReadMovie, which checks the signature, inflates the
 * body if needed, reads the header and hands the rest to ReadTimeline. That walks length-prefixed
 * tags, gathering display and action tags in a pending frame until a show-frame tag stores it, and
 * calls itself for a clip definition. Errors up to the end of the header reject the movie, while
 * damage among the tags only reduces what is kept.
 */
#include "platform/swf/movie_reader.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>

#include "platform/files/whole_file.h"
#include "platform/swf/bit_reader.h"
#include "platform/swf/shape_reader.h"

namespace orv::platform::swf {

namespace {

enum TagCode : std::uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kSetBackgroundColor = 9,
    kDoAction = 12,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineSprite = 39,
    kFrameLabel = 43,
    kPlaceObject3 = 70,
    kDefineShape4 = 83,
};

// Returns false in every case, so that callers can set the reason and return in one statement. The
// error string is optional; the player passes null.
bool Fail(std::string* error, const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
}

// The body after the 8-byte header, inflated: at most `limit` bytes, grown as the stream gives
// them. A stream that ends early still gives what it held (the tag reader stops where it ends).
bool InflateBody(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data);
    // zlib counts its input in 32 bits, so a larger size is cut to what fits.
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 0xFFFFFFFFu));
    std::size_t produced = 0;
    int status = Z_OK;
    // Output grows by up to 256 KiB a round, so a header that claims a huge length costs memory
    // only as data really arrives: a limit of 600 KiB is reached in steps of 256, 512 and 600.
    // Input that runs out makes inflate report a status other than Z_OK, which ends the loop.
    while (status == Z_OK && produced < limit) {
        out.resize(std::min(limit, produced + (std::size_t{256} << 10)));
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    out.resize(produced);
    // With a limit of 0 the loop never runs, and the result is false.
    return status == Z_STREAM_END || produced > 0;
}

// Does not report errors itself; the caller must check the reader's failed flag before using the
// result.
PlaceTag ReadPlace(BitReader& in, TagCode code) {
    PlaceTag place;
    if (code == kPlaceObject) {
        place.hasCharacter = true;
        place.characterId = in.U16();
        place.depth = in.U16();
        place.hasMatrix = true;
        place.matrix = in.ReadMatrix();
        // This oldest form has no flags: a colour transform is there exactly when bytes are left
        // after the matrix.
        if (in.Remaining() > 0) {
            place.hasColorTransform = true;
            place.colorTransform = in.ReadColorTransform(false);
        }
        return place;
    }
    // In the newer forms the flag bits tell which fields follow, in a fixed order. Fields that are
    // not used must still be read, or the ones after them would be taken from the wrong place.
    const std::uint8_t flags = in.U8();
    std::uint8_t flags3 = 0;
    if (code == kPlaceObject3) flags3 = in.U8();
    place.depth = in.U16();
    place.move = (flags & 0x01) != 0;
    place.hasCharacter = (flags & 0x02) != 0;
    // This string is dropped, but it stands before the character ID and has to be passed over.
    if (code == kPlaceObject3 && ((flags3 & 0x08) != 0 || ((flags3 & 0x10) != 0 && place.hasCharacter))) in.String();
    if (place.hasCharacter) place.characterId = in.U16();
    if ((flags & 0x04) != 0) {
        place.hasMatrix = true;
        place.matrix = in.ReadMatrix();
    }
    if ((flags & 0x08) != 0) {
        place.hasColorTransform = true;
        place.colorTransform = in.ReadColorTransform(true);
    }
    if ((flags & 0x10) != 0) in.U16();  // the morph ratio
    if ((flags & 0x20) != 0) {
        place.hasName = true;
        place.name = in.String();
    }
    if ((flags & 0x40) != 0) place.clipDepth = in.U16();
    return place;  // filters, blend modes and clip actions after this are not used
}

// Reads tags into a timeline of `frameCount` frames until the end tag or the end of the bytes.
// Definitions are taken only at the top level (`movie` not null).
void ReadTimeline(BitReader& in, int frameCount, Timeline& timeline, Movie* movie) {
    Frame frame;
    // Frames beyond the declared count are read but not stored. The pending frame is reset
    // explicitly, since a moved-from one has no defined contents and a dropped one still holds its
    // tags.
    const auto showFrame = [&] {
        if (static_cast<int>(timeline.frames.size()) < frameCount) timeline.frames.push_back(std::move(frame));
        frame = Frame{};
    };
    while (in.Remaining() >= 2) {
        const std::uint16_t header = in.U16();
        // The upper ten bits are the code and the lower six the length: 0x0085 is code 2 with 5
        // bytes. A length of 0x3F means that the real one follows in 32 bits.
        const auto code = static_cast<TagCode>(header >> 6);
        std::size_t length = header & 0x3F;
        if (length == 0x3F) length = in.U32();
        // A tag that claims more than is left ends the timeline; the frames read so far stay.
        if (in.Failed() || length > in.Remaining()) break;
        // Each tag gets a reader limited to its own bytes, so a damaged one cannot run into the
        // next. The outer reader skips the tag only after Here has been taken, and its position
        // then does not depend on how much of the tag is decoded.
        BitReader tag(in.Here(), length);
        in.Skip(length);
        if (code == kEnd) break;
        switch (code) {
            case kShowFrame:
                showFrame();
                break;
            case kPlaceObject:
            case kPlaceObject2:
            case kPlaceObject3: {
                FrameTag ft;
                ft.kind = FrameTag::Kind::Place;
                ft.place = ReadPlace(tag, code);
                if (!tag.Failed()) frame.tags.push_back(std::move(ft));
                break;
            }
            case kRemoveObject:
            case kRemoveObject2: {
                FrameTag ft;
                ft.kind = FrameTag::Kind::Remove;
                // The older form has a character ID before the depth; removal here goes by depth
                // alone.
                if (code == kRemoveObject) tag.U16();
                ft.depth = tag.U16();
                if (!tag.Failed()) frame.tags.push_back(std::move(ft));
                break;
            }
            case kDoAction: {
                FrameTag ft;
                ft.kind = FrameTag::Kind::Actions;
                // The result is not checked: a list cut short keeps the actions before the break,
                // and the tag is added even when the list is empty.
                ReadActions(tag.Here(), tag.Remaining(), ft.actions);
                frame.tags.push_back(std::move(ft));
                break;
            }
            case kFrameLabel:
                frame.label = tag.String();
                break;
            case kSetBackgroundColor:
                if (movie != nullptr) {
                    const Rgba color = tag.ReadRgb();
                    if (!tag.Failed()) movie->background = color;
                }
                break;
            case kDefineShape:
            case kDefineShape2:
            case kDefineShape3:
            case kDefineShape4: {
                if (movie == nullptr) break;
                const int kind = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4;
                const std::uint16_t id = tag.U16();
                auto character = std::make_shared<Character>();
                character->kind = Character::Kind::Shape;
                ReadShape(tag, kind, character->shape);  // a damaged shape keeps the edges read
                // A failed read without edges leaves the dictionary as it was. Otherwise a
                // repeated ID replaces the earlier character.
                if (!tag.Failed() || !character->shape.edges.empty()) movie->dictionary[id] = std::move(character);
                break;
            }
            case kDefineSprite: {
                if (movie == nullptr) break;
                const std::uint16_t id = tag.U16();
                // A declared count of 0 becomes 1, which keeps the rule that a timeline has at
                // least one frame.
                const int count = std::max<int>(1, tag.U16());
                if (tag.Failed()) break;
                auto character = std::make_shared<Character>();
                character->kind = Character::Kind::Clip;
                // Passing null makes the inner call skip definitions, clips included, so the
                // recursion goes only one level deep.
                ReadTimeline(tag, count, character->timeline, nullptr);
                movie->dictionary[id] = std::move(character);
                break;
            }
            default:
                break;
        }
    }
    // Tags after the last show-frame tag still form a frame if there is room. Padding with empty
    // frames then makes the list exactly frameCount long, so frame numbers below the declared
    // count are valid indexes.
    if (!frame.tags.empty() || !frame.label.empty()) showFrame();
    while (static_cast<int>(timeline.frames.size()) < frameCount) timeline.frames.emplace_back();
}

}  // namespace

// An empty label finds nothing; otherwise it would match the first frame without a label.
int Timeline::FindLabel(const std::string& label) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!label.empty() && frames[i].label == label) return static_cast<int>(i);
    return -1;
}

bool ReadMovie(const std::uint8_t* data, std::size_t size, Movie& out, std::string* error) {
    if (size < 8) return Fail(error, "the file is too short for a movie header");
    const char signature = static_cast<char>(data[0]);
    if (data[1] != 'W' || data[2] != 'S' || (signature != 'F' && signature != 'C' && signature != 'Z'))
        return Fail(error, "the file is not a movie");
    if (signature == 'Z') return Fail(error, "LZMA-compressed movies are not read by this player");
    // Cleared only once the signature is accepted, so a file refused before this leaves the
    // caller's movie untouched. A later failure leaves it partly filled.
    out = Movie{};
    out.version = data[3];
    const std::uint32_t fileLength = static_cast<std::uint32_t>(data[4]) | (static_cast<std::uint32_t>(data[5]) << 8) |
                                     (static_cast<std::uint32_t>(data[6]) << 16) |
                                     (static_cast<std::uint32_t>(data[7]) << 24);
    std::vector<std::uint8_t> inflated;
    const std::uint8_t* body = data + 8;
    std::size_t bodySize = size - 8;
    if (signature == 'C') {
        // The declared length includes the 8-byte header, so 1008 allows 1000 bytes of body; 8 or
        // less gives 0, and inflating then fails. A plain movie goes by the bytes present instead.
        const std::size_t expected = std::min<std::size_t>(fileLength > 8 ? fileLength - 8 : 0, kMaxMovieBytes);
        if (!InflateBody(body, bodySize, expected, inflated))
            return Fail(error, "the compressed movie cannot be inflated");
        // The reader points into this vector, which is why it is declared outside the branch and
        // must stay unchanged until the timeline is read.
        body = inflated.data();
        bodySize = inflated.size();
    } else {
        bodySize = std::min(bodySize, kMaxMovieBytes);
    }
    BitReader in(body, bodySize);
    out.stage = in.ReadRect();
    const std::uint16_t rate = in.U16();
    out.frameCount = std::max<int>(1, in.U16());
    if (in.Failed()) return Fail(error, "the movie header is incomplete");
    // The rate is stored in 256ths: 0x1880 is 6272, which gives 24.5 frames per second.
    out.frameRate = rate / 256.0;
    ReadTimeline(in, out.frameCount, out.root, &out);
    return true;
}

bool ReadMovieFile(const std::string& path, Movie& out, std::string* error) {
    std::vector<std::uint8_t> bytes;
    // The size cap applies to the file here and again to the inflated body in ReadMovie.
    switch (files::ReadWholeFile(path, bytes, kMaxMovieBytes)) {
        case files::WholeFileRead::kRead:
            return ReadMovie(bytes.data(), bytes.size(), out, error);
        case files::WholeFileRead::kCannotOpen:
            return Fail(error, "the movie file cannot be opened");
        case files::WholeFileRead::kNotAFile:
            return Fail(error, "the movie's path is not a file");
        case files::WholeFileRead::kTooLarge:
            return Fail(error, "the movie file is too large");
        case files::WholeFileRead::kUnreadable:
            break;
    }
    return Fail(error, "the movie file cannot be read");
}

}  // namespace orv::platform::swf
