// Writes the starting corpus of every fuzz target: `fuzz_seeds <folder>` fills <folder>/<target>/
// with a few small inputs. The files inside them are made by the engine's own writers through the
// bound command table (INI, XML, DFS and KFS files, typed values in binary and text mode), and the
// operations around them are spelled out here in each target's input format.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/audio/test_wave_out.h"
#include "platform/clipboard/clipboard_store.h"
#include "platform/d3dx9/model/x_scene.h"
#include "platform/effects/compiled/effect_data.h"
#include "platform/gfx/context.h"
#include "platform/images/pixels/dxt.h"
#include "platform/images/writers/image_writer.h"
#include "platform/win/system/latin1_utf8.h"
#include "plugins/tolvane/bmp_image.h"
#include "plugins/tolvane/dbo_writer.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "services/datafiles/data_files.h"
#include "services/datafiles/library/datafile_library.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/mixer/sound_output.h"
#include "tests/geometry/fonts3d/font3d_files.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"
#include "tests/platform/effects/effect_fixtures.h"
#include "tests/platform/swf/movie_writer.h"
#include "tests/plugins/keyed_model_text.h"
#include "tests/plugins/tolvane/dbo_fixtures.h"
#include "tests/plugins/tolvane/gls_builder.h"
#include "tests/support/builders/b3d_builder.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/builders/shader_fixtures.h"
#include "tests/support/builders/sound_fixtures.h"
#include "tests/support/builders/zmf_builder.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

// Each value is narrowed to one byte, so 200 and 0xFF become the bytes C8 and FF. The string is as
// long as the list, and zero bytes stay inside it, where a plain literal turned into a string
// would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// The low byte comes first. The cast to unsigned before the shift makes negative values come out
// in two's complement: 123456789 (0x075BCD15) gives 15 CD 5B 07, and -7 gives F9 FF FF FF.
std::string Le32(std::int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return bytes;
}

// Every seeder below writes through this class. Target and name together make the file's path, so
// two seeds of one target need different names or they address the same file.
class Seeds {
 public:
    explicit Seeds(fs::path folder) : folder_(std::move(folder)) {}
    void Add(const std::string& target, const std::string& name, const std::string& bytes) {
        // Missing parent folders are made too, and a folder that is already there is no error, so
        // a target's folder appears with its first seed. Without an error code argument, a failure
        // here throws.
        fs::create_directories(folder_ / target);
        WriteWholeFile((folder_ / target / name).string(), bytes);
    }

 private:
    fs::path folder_;
};

// The bytes of a file that `write` makes at a scratch path.
std::string Made(const std::string& name, const std::function<void(const std::string&)>& write) {
    // The path depends on the name alone, so later calls with the same name use the same scratch
    // file again.
    const std::string path = ScratchPath(name);
    // A file left by an earlier call would otherwise be there when the writer starts, and a
    // command that edits an existing file would add to it. Removing a file that does not exist is
    // not an error.
    fs::remove(path);
    write(path);
    // The file is read as soon as the writer returns, so the writer has to close its handle first.
    // The result is a copy, and the scratch file may be replaced afterwards.
    return ReadWholeFile(path);
}

// An input for this target is a section, a key and a value, each ended by a zero byte, and then
// the INI file they are applied to.
void IniSeeds(Seeds& seeds) {
    const client::CommandCells& cmd = Commands();
    // The values are chosen for their punctuation: one holds an equals sign, as the separator
    // between key and value does, and one has a leading minus and an inner space.
    const std::string file = Made("seed.ini", [&](const std::string& path) {
        cmd.WriteDataINI(path.c_str(), "Video", "Width", "640");
        cmd.WriteDataINI(path.c_str(), "Video", "Title", "a=b");
        cmd.WriteDataINI(path.c_str(), "Audio", "Volume", "-12 dB");
    });
    // Built by count, because a string made from the literal "\0" would be empty and the three
    // texts would run together.
    const std::string n(1, '\0');
    // Section and key are in another letter case than in the file, where they are Video and Width,
    // so the lookup depends on how case is compared.
    seeds.Add("ini_fuzz", "lookup", "video" + n + "WIDTH" + n + "800" + n + file);
    // The file has no section Net, so this pair is new to it, and the value carries a space on
    // both sides.
    seeds.Add("ini_fuzz", "new_section", "Net" + n + "Port" + n + " 80 " + n + file);
    // The file part is written by hand to hold what the writer does not make: a key before the
    // first section, a comment, mixed line ends, spaces around key and value, a line without an
    // equals sign, and the sections A and a, which differ only in case.
    seeds.Add("ini_fuzz", "loose_lines",
              "A" + n + "k" + n + "v" + n + "stray=1\n; note\n[A]\r\n k = 1 \nno equals\n[a]\nk=2");
    // Each text holds a character with a meaning in the INI layout: a closing bracket in the
    // section, an opening bracket in the key and a carriage return in the value.
    seeds.Add("ini_fuzz", "refused", "A]" + n + "[k" + n + "x\ry" + n + file);
}

// The same values are written once in binary and once in text mode. Each of the two files then
// serves two inputs with different operations, which makes four seeds.
void FileSeeds(Seeds& seeds) {
    const client::CommandCells& cmd = Commands();
    for (int text : {0, 1}) {
        const std::string file = Made("seed.bin", [&](const std::string& path) {
            const std::uintptr_t out = cmd.WriteFile(path.c_str(), text);
            // The values sit where a wrong width or sign shows: 200 does not fit a signed byte, -2
            // has its high bits set, and 123456789 needs all four bytes.
            cmd.WriteByte(out, 200);
            cmd.WriteShort(out, -2);
            cmd.WriteInt(out, 123456789);
            cmd.WriteFloat(out, -1.5f);
            cmd.WriteString(out, "zero-terminated");
            cmd.WriteLine(out, "a line");
            // A lone carriage return inside the line tests whether a reader takes it for a line
            // end.
            cmd.WriteLine(out, "another\rline");
            cmd.CloseFile(out);
        });
        // Each operation: its byte and two argument bytes (see file_read_fuzz.cpp).
        const std::string reads =
            Bytes({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 5, 0, 0, 10, 0, 0, 11, 0, 0});
        // Seven operations of three bytes each. They go with the flag value 2 in the input's first
        // byte, while the reads above go without it.
        const std::string banks = Bytes({7, 5, 0, 8, 20, 0x63, 6, 3, 0, 9, 2, 0, 7, 0xFF, 0, 12, 0, 0, 10, 0, 0});
        const std::string tag = text ? "text_" : "binary_";
        // The header is the mode and the number of operations, taken from the length: 27 bytes
        // make 9 operations. The first seven, 0 to 4 and then 5 twice, are as many as the values
        // written, and 10 and 11 follow them.
        seeds.Add("file_read_fuzz", tag + "values", Bytes({text, static_cast<int>(reads.size() / 3)}) + reads + file);
        seeds.Add("file_read_fuzz", tag + "banks",
                  Bytes({text | 2, static_cast<int>(banks.size() / 3)}) + banks + file);
    }
}

// Of the three inputs, one comes from the engine's XML writer. The other two are spelled out by
// hand for markup and an encoding that the first does not contain.
void XmlSeeds(Seeds& seeds) {
    const client::CommandCells& cmd = Commands();
    seeds.Add("xml_fuzz", "made", Made("seed.xml", [&](const std::string& path) {
                  const std::uintptr_t doc = cmd.MakeFileXML();
                  const std::uintptr_t root = cmd.AddElementXML(doc, "scene", "", 0);
                  // An ampersand and a less-than sign may not stand bare in an attribute value, so
                  // the saved file has to carry them escaped.
                  cmd.AddAttributeXML(doc, "name", "first & <last>", root);
                  cmd.AddCommentXML(doc, "a comment", root);
                  const std::uintptr_t item = cmd.AddElementXML(doc, "item", "text \"quoted\"", root);
                  cmd.AddAttributeXML(doc, "id", "1", item);
                  cmd.AddElementXML(doc, "empty", "", root);
                  // The document is built under its handle and reaches the disk here, so the save
                  // has to come before the close that gives up the handle.
                  cmd.SaveFileXML(doc, path.c_str());
                  cmd.CloseFileXML(doc);
              }));
    // One small document with a byte order mark, a DOCTYPE, CDATA, a comment, both kinds of quotes
    // and both line ends. The attribute has é twice, once as the reference 233 and once as the
    // UTF-8 bytes C3 A9.
    seeds.Add("xml_fuzz", "markup",
              "\xEF\xBB\xBF<?xml version='1.0' encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
              "<!DOCTYPE a>\n<a v=\"&lt;&#x26;&#233;&apos;\xC3\xA9\">\n<![CDATA[<raw> & ]]><!-- note -->"
              "<b/>\n<c x='1' y=\"2\">t</c></a>\n");
    // The byte E9 is é in ISO-8859-1 but an incomplete sequence in UTF-8, so this file reads
    // properly only if the declared encoding is followed.
    seeds.Add("xml_fuzz", "legacy", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9&#255;</a>");
}

// Pages for the HTML view: the HTML, a zero byte, then the style sheet it links as "style.css".
void HtmlPageSeeds(Seeds& seeds) {
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length. Without it the text would end at the zero byte
    // and the style sheet behind it would be lost.
    seeds.Add(
        "html_page_fuzz", "styled",
        "<html><head><title>Seed</title><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
        "<h1 id=\"top\">Head</h1><p class=\"x\">Text <b>bold</b> <a href=\"#top\">up</a> "
        "<a href=\"other.html\">away</a></p><ul><li>one</li><li>two</li></ul><ol><li>a</li></ol>"
        "<table><tr><td>1</td><td style=\"border:1px solid red\">2</td></tr></table>"
        "<img src=\"pic.png\" width=\"30\" height=\"10\"><div style=\"background:url(pic.png)\">tiled</div>"
        "</body></html>\0"
        "body { margin: 3px; font-family: Arial, sans-serif; }\n.x { color: #336699; text-transform: uppercase; }\n"
        "h1 { border-bottom: 2px solid blue; } @media (max-width: 400px) { p { font-size: 20pt; } }\n"s);
    // There is no zero byte here, so the input has a page and no style sheet part. The attributes
    // vary on purpose: one without quotes, and some with spaces around the equals sign.
    seeds.Add("html_page_fuzz", "embeds",
              "<body topmargin=\"0\" scroll=no><object width=\"100%\" height = \"100%\"><param name=\"movie\" "
              "value=\"m.swf\"><embed src=\"m.swf\" width=\"100%\" height = \"100%\"></embed></object>"
              "<script>alert(1)</script><a href=\"http://example.com/\">net</a>"s);
    // The zero byte splits page and sheet as above. The next character may follow it directly
    // because d is no octal digit, so it cannot become part of the escape.
    seeds.Add("html_page_fuzz", "tall",
              "<div style=\"height:3000px;background:#eee\"><span style=\"position:absolute;top:10px\">x</span>"
              "</div>\0div { float: left; width: 50%; overflow: hidden }"s);
}

// One movie is built in timeline order and written out in two forms. Shapes are defined before
// they are placed, since a placement refers to a character by its number: 1 to 3 are shapes and 4
// is the clip.
void MovieSeeds(Seeds& seeds) {
    using test::swf::ActionList;
    using test::swf::Colour;
    using test::swf::Place;
    // The last argument matches the three ShowFrame calls made outside the clip. A frame added to
    // the main timeline needs this number changed too.
    test::swf::MovieWriter writer(120, 80, 24, 3);
    writer.Background(20, 40, 60);
    writer.RectangleShape(1, 0, 0, 30, 20, Colour{255, 0, 0}, 2, Colour{0, 0, 0});
    writer.GradientShape(2, 0, 0, 40, 40, true, {Colour{255, 255, 0}, Colour{0, 0, 255, 128}});
    writer.PolygonShape(3, {{0, 0}, {20, 5}, {10, 30}}, Colour{0, 200, 0});
    // Everything up to EndClip belongs to clip 4 and its own timeline. The 2 matches the two
    // ShowFrame calls inside, and the clip shows shape 3, which is defined already.
    writer.BeginClip(4, 2);
    Place inner;
    inner.character = 3;
    writer.PlaceObject(inner);
    writer.ShowFrame();
    // The first ShowFrame has ended frame one, so this label belongs to the clip's second frame.
    writer.FrameLabel("two");
    writer.ShowFrame();
    writer.EndClip();
    Place square;
    square.character = 1;
    square.x = 10;
    writer.PlaceObject(square);
    Place clip;
    clip.character = 4;
    clip.depth = 2;
    // The scripts below find the clip by this name, in SetTarget("a") and in the path /a:x.
    // Renaming it here alone would leave them without a target.
    clip.name = "a";
    clip.hasColours = true;
    clip.multiply[3] = 0.5;
    writer.PlaceObject(clip);
    writer.FrameLabel("start");
    // The two pushes take entries 0 and 1 of the constant pool, so SetVariable gives x the value
    // 1. The target then moves to the clip, Stop halts it there, and the empty target goes back to
    // the timeline that runs the script.
    writer.Actions(ActionList()
                       .ConstantPool({"x", "1"})
                       .PushConstant(0)
                       .PushConstant(1)
                       .SetVariable()
                       .SetTarget("a")
                       .Stop()
                       .SetTarget(""));
    writer.ShowFrame();
    Place gradient;
    gradient.character = 2;
    gradient.depth = 3;
    gradient.scaleX = 1.5;
    gradient.rotateSkew0 = 0.3;
    writer.PlaceObject(gradient);
    writer.RemoveObject(1);
    writer.ShowFrame();
    // The name y is pushed first and stays on the stack while GetVariable replaces the path /a:x
    // by its value, so SetVariable finds name and value in the right order. The jump to start and
    // Play then make the movie loop.
    writer.Actions(
        ActionList().PushString("y").PushString("/a:x").GetVariable().SetVariable().GotoLabel("start").Play());
    writer.ShowFrame();
    // The same writer is finished twice, so both seeds hold one movie and differ only in whether
    // it is packed.
    const std::vector<std::uint8_t> plain = writer.Finish(false);
    const std::vector<std::uint8_t> packed = writer.Finish(true);
    seeds.Add("movie_fuzz", "plain", std::string(plain.begin(), plain.end()));
    seeds.Add("movie_fuzz", "compressed", std::string(packed.begin(), packed.end()));
}

// The first byte of an input picks the kind of file, 0 for DFS and 1 for KFS. The number of
// operations, the operations themselves and the file follow.
void DataFileSeeds(Seeds& seeds) {
    const client::CommandCells& cmd = Commands();
    const std::string dfs = Made("seed.dfs", [&](const std::string& path) {
        const std::uintptr_t h = cmd.DFSCreate(path.c_str());
        // The first DFSAdd follows two puts, for fields 1 and 2, and the second follows a put to
        // field 1 alone.
        cmd.DFSPut(h, 1, "alpha");
        cmd.DFSPut(h, 2, "beta");
        cmd.DFSAdd(h);
        cmd.DFSField(h, 1);
        cmd.DFSPut(h, 1, "gamma");
        cmd.DFSAdd(h);
        cmd.DFSClose(h);
    });
    const std::string kfs = Made("seed.kfs", [&](const std::string& path) {
        const std::uintptr_t h = cmd.KFSCreate(path.c_str(), 8, 1, 1);
        // Two keys differ only in the case of their first letter, and the third has 12 characters,
        // more than the 8 passed to KFSCreate.
        cmd.KFSAdd(h, "Apple", 1);
        cmd.KFSAdd(h, "apple", 2);
        cmd.KFSAdd(h, "banana split", 3);
        cmd.KFSClose(h);
    });
    // Each operation: its byte, an argument byte, and a text where it takes one (see datafiles_fuzz.cpp).
    const std::string dfsOps =
        Bytes({0, 1, 4, 1, 4, 2, 5, 3}) + "new" + std::string(1, '\0') + Bytes({1, 0, 6, 1, 2, 2, 3, 1, 4, 5, 0, 9});
    // The 10 is counted by hand: four operations before the text and six after it. It cannot be
    // taken from the length, because one operation carries a text, so a change to the list needs
    // this number changed too.
    seeds.Add("datafiles_fuzz", "dfs", Bytes({0, 10}) + dfsOps + dfs);
    const std::string n(1, '\0');
    const std::string kfsOps = Bytes({0, 4}) + "Cherry" + n + Bytes({1, 0, 2, 0}) + "APPLE" + n +
                               Bytes({3, 0, 3, 0, 4, 0, 5, 0, 6, 0, 4, 0, 2, 0}) + "none" + n + Bytes({1, 0});
    // Eleven operations, three of which carry a text: Cherry, APPLE and none. APPLE differs in
    // case from both stored spellings, and none matches no stored key.
    seeds.Add("datafiles_fuzz", "kfs", Bytes({1, 11}) + kfsOps + kfs);
}

// A piece the peer sends: operation 0, its length and its bytes (see stream_fuzz.cpp).
std::string Piece(const std::string& bytes) { return Bytes({0, static_cast<int>(bytes.size())}) + bytes; }

// The scripts mix pieces sent by the peer with reads by the program, so the place of a read
// decides how much has arrived by then. A piece has its length in one byte and so can hold at most
// 255 bytes.
void StreamSeeds(Seeds& seeds) {
    // The four bytes are 15 CD 5B 07. The first is sent alone and the other three later, with the
    // same read after each, so the first read finds an incomplete integer.
    const std::string value = Le32(123456789);
    // An integer in two pieces, a text over three, lines with CR LF, then the peer closes.
    const std::string tcp = Piece(value.substr(0, 1)) + Bytes({2}) + Piece(value.substr(1)) + Bytes({2}) +
                            Piece("hel") + Bytes({4}) + Piece(std::string("lo\0line one\r\nline", 18)) +
                            Bytes({4, 5, 5, 7, 8}) + Piece(" two\n\r") + Bytes({5, 1, 9, 5, 8, 2, 3, 6, 4});
    seeds.Add("tcp_stream_fuzz", "pieces", tcp);
    // Only two bytes are sent, where the integer read takes four.
    seeds.Add("tcp_stream_fuzz", "short_at_close", Piece("ab") + Bytes({2, 9, 2, 8, 6, 9}));
    // Two datagrams, the first read in values and cleared, then an empty one that closes the stream.
    const std::string udp = Piece(Le32(-7) + std::string("text\0line\n", 10)) + Piece("second") +
                            Bytes({2, 4, 5, 10, 9, 7, 6, 4, 9, 8}) + Piece("") + Bytes({9, 8, 7});
    seeds.Add("udp_stream_fuzz", "datagrams", udp);
    // The same shortage in a datagram: two bytes, and then reads of values that need more.
    seeds.Add("udp_stream_fuzz", "short_value", Piece("xy") + Bytes({2, 3, 1, 7, 9}));
}

// Clipboard files as the store writes them, in a clipboard folder under the scratch folder.
void ClipboardSeeds(Seeds& seeds) {
    namespace clip = orv::platform::clipboard;
    ::setenv("XDG_RUNTIME_DIR", ScratchFolder().c_str(), 1);
    // The folder follows from XDG_RUNTIME_DIR, so it is asked for only after the variable points
    // at the scratch folder. In the other order the stores below could go to the user's own
    // clipboard. The variable stays set for the rest of the run.
    const std::string folder = clip::ClipboardFolder();
    const std::string text = "C:\\models\\ship.3kv";
    clip::StoreClipboardText(text.data(), text.size());
    // The leading byte tells the target which kind of clipboard file follows: 0 for a text and 1
    // for an image.
    seeds.Add("clipboard_fuzz", "text", Bytes({0}) + ReadWholeFile(folder + "/text"));
    clip::ClipboardImage image;
    image.width = 3;
    image.height = 2;
    // 3 by 2 pixels of four bytes each make 24, so this number has to change with the size above.
    image.pixels.assign(24, 0x7F);
    clip::StoreClipboardImage(image);
    seeds.Add("clipboard_fuzz", "image", Bytes({1}) + ReadWholeFile(folder + "/image"));
    seeds.Add("clipboard_fuzz", "made_header", Bytes({3, 2, 1}) + std::string(8, '\x10'));
}

// Console input: a key wait count, then what was typed.
void ConsoleSeeds(Seeds& seeds) {
    // The byte 7F is the delete key, typed after ab. The literal is split behind it because c is a
    // hex digit and would otherwise be read as part of the escape.
    seeds.Add("console_input_fuzz", "edited_line",
              Bytes({0}) +
                  "ab\x7f"
                  "c\r");
    seeds.Add("console_input_fuzz", "key_then_lines", Bytes({1}) + "kfirst\r\nsecond\nthird");
    // Arrow and function keys arrive as escape sequences of different shapes and lengths, and a
    // bare escape stands directly before another sequence. The letters x and y between them show
    // whether each sequence ends where it should. Control keys, a tab and a backspace follow.
    seeds.Add("console_input_fuzz", "keys_without_characters",
              Bytes({2}) + "\x1b[A\x1b\x1b[1;5Cx\x1bOP\x1b[[A\x1b[15~\x01\t\x08y\r");
    // Characters of two, three and four bytes, with a delete after the second so that a whole
    // character has to go and not one byte. Then comes a lead byte followed by a plain letter, and
    // FF, which does not occur in UTF-8.
    seeds.Add("console_input_fuzz", "utf8",
              Bytes({0}) +
                  "\xc3\xa9\xe2\x82\xac\x7f\xf0\x9f\x98\x80\xc3"
                  "a\xff\n");
}

// The display's texts: Latin-1 text as the desktop writes it in UTF-8, and texts with characters
// beyond Latin-1, a lead byte cut short, a stray continuation byte and an overlong form.
void DisplayTextSeeds(Seeds& seeds) {
    // Each character above 7F takes two bytes in UTF-8, so é goes from E9 to C3 A9.
    seeds.Add("display_text_fuzz", "latin1", orv::platform::win::Utf8OfLatin1("Gr\xFC\xDF, caf\xE9 \xFF?"));
    seeds.Add("display_text_fuzz", "beyond_latin1", "\xE2\x82\xAC 5 \xF0\x9F\x98\x80");
    // C3 and the pair E2 82 are each cut short by a space, and A9 stands without a lead byte. C1
    // 81 spells the letter A (0x41) in two bytes where one is enough, which UTF-8 forbids.
    seeds.Add("display_text_fuzz", "broken", "\xC3 \xA9\xE2\x82 \xC1\x81");
}

// WAV files made by the sound tests' fixture writer, and Ogg files saved from them by the engine's
// own encoder. Each input starts with the flags and seek bytes of sound_fuzz.cpp.
void SoundSeeds(Seeds& seeds) {
    const client::CommandCells& cmd = Commands();
    // The record is static because its address is handed to the audio layer, and it has to be
    // alive for as long as it is installed there.
    static platform::audio::TestWaveOutRecord device;
    // The test device goes in before the output starts, so the output does not need real sound
    // hardware.
    platform::audio::UseTestWaveOut(&device);
    services::sound::InitSoundOutput();
    test::WavHeader mono8;
    mono8.channels = 1;
    mono8.rate = 22050;
    mono8.bits = 8;
    std::string ramp;
    // The cast wraps at 256, so the 600 samples of one byte each run through the whole 8-bit range
    // twice and then part of it again.
    for (int i = 0; i < 600; ++i) ramp.push_back(static_cast<char>(i));
    test::WavHeader stereo;
    const std::string counting = test::CountingWav(300);
    test::WavHeader announcing;  // a header that announces more than the file holds
    // The body made below is 100 frames of two 16-bit channels, which is 400 bytes, against the
    // 200000 announced here.
    announcing.dataSize = 200000;
    const std::string wavs[] = {
        test::MakeWav(mono8, ramp), counting,
        test::MakeWav(announcing, test::StereoPcm16(
                                      100, [](std::int64_t i) { return i * 300; }, [](std::int64_t i) { return -i; }))};
    const std::string controls[] = {Bytes({0, 0}), Bytes({0x07, 2}), Bytes({0x91, 1}), Bytes({0x4E, 0})};
    // There are three files and four control pairs. The remainder keeps the index in range if more
    // files are added.
    for (std::size_t i = 0; i < std::size(wavs); ++i)
        seeds.Add("wav_fuzz", "wav" + std::to_string(i), controls[i % std::size(controls)] + wavs[i]);
    // Only the first two files are encoded. The one with the false length is left to the WAV
    // target.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string wavPath = ScratchPath("seed.wav");
        WriteWholeFile(wavPath, wavs[i]);
        const std::uintptr_t sound = cmd.LoadSound(wavPath.c_str());
        const std::string ogg =
            Made("seed.ogg", [&](const std::string& path) { cmd.SaveSoundOgg(sound, path.c_str(), 0); });
        // The sound is freed once its Ogg file has been read back into memory. The loop after it
        // needs only those bytes.
        cmd.KillSound(sound);
        // Each Ogg file goes with all four control pairs, which makes eight seeds, ogg0_0 to
        // ogg1_3.
        for (std::size_t c = 0; c < std::size(controls); ++c)
            seeds.Add("ogg_fuzz", "ogg" + std::to_string(i) + "_" + std::to_string(c), controls[c] + ogg);
    }
    // The output is shut down while its device is still installed, and only then is the device
    // taken away.
    services::sound::ShutdownSoundOutput();
    platform::audio::UseTestWaveOut(nullptr);
}

// Image files of every layout the readers take, made by the image tests' writers; each target's
// input is the file alone.
void ImageSeeds(Seeds& seeds) {
    namespace images = orv::platform::images;
    // The odd widths matter: 9 pixels of three bytes make 27, which is no multiple of four, so
    // formats that pad their rows have to do so. The second picture has few colours so that it
    // fits a palette.
    const test::Picture picture = test::Gradient(9, 6), few = test::FewColours(7, 5, 4);
    using test::PngLayout;
    for (PngLayout layout : {PngLayout::kRgba8, PngLayout::kRgb8, PngLayout::kGrey8, PngLayout::kPalette8,
                             PngLayout::kRgba16, PngLayout::kInterlacedRgb8, PngLayout::kRgbWithTransparentColour})
        seeds.Add("png_fuzz", "png" + std::to_string(static_cast<int>(layout)), test::PngFile(picture, layout));
    seeds.Add("jpeg_fuzz", "colour", test::JpegFile(picture, 90));
    seeds.Add("jpeg_fuzz", "grey", test::JpegFile(picture, 90, true));
    seeds.Add("jpeg_fuzz", "progressive", test::JpegFile(picture, 90, false, true));
    const test::BmpOptions bmps[] = {{.bits = 1},
                                     {.bits = 4},
                                     {.bits = 8, .coreHeader = true},
                                     {.bits = 16},
                                     {.bits = 16, .bitFields = true},
                                     {.topDown = true},
                                     {.bits = 32, .bitFields = true}};
    // One bit per pixel can tell only two colours apart, so the entries of 1 and 4 bits get a
    // picture of two. The others get the one with four.
    for (std::size_t i = 0; i < std::size(bmps); ++i)
        seeds.Add("bmp_fuzz", "bmp" + std::to_string(i),
                  test::BmpFile(bmps[i].bits <= 4 ? test::FewColours(7, 5, 2) : few, bmps[i]));
    const test::TgaOptions tgas[] = {{},
                                     {.bits = 24, .topDown = true},
                                     {.bits = 16, .rightToLeft = true},
                                     {.runLength = true},
                                     {.type = 1, .runLength = true},
                                     {.type = 3}};
    // Entry 3 is the run-length one that leaves the type at its default, and it alone gets the
    // picture of few colours. Adding an entry before it would move that choice to another layout.
    for (std::size_t i = 0; i < std::size(tgas); ++i)
        seeds.Add("tga_fuzz", "tga" + std::to_string(i), test::TgaFile(i == 3 ? few : picture, tgas[i]));
    images::Image chain = test::ImageOf(test::Gradient(8, 4));
    // The count has to agree with the levels in the list: the 8 by 4 picture and the half-size 4
    // by 2 one added next.
    chain.info.mipLevels = 2;
    chain.levels.push_back(test::ImageOf(test::Gradient(4, 2)).levels[0]);
    seeds.Add("dds_fuzz", "a8r8g8b8", test::DdsFile(chain));
    seeds.Add("dds_fuzz", "r5g6b5", test::DdsFile(chain, test::DdsPixels::kR5G6B5));
    seeds.Add("dds_fuzz", "l8", test::DdsFile(chain, test::DdsPixels::kL8));
    seeds.Add("dds_fuzz", "a8", test::DdsFile(chain, test::DdsPixels::kA8));
    // One image takes the result of both compressions, so the DXT5 seed is written before the DXT1
    // call fills it again.
    images::Image blocks;
    ORV_FUZZ_CHECK(images::CompressImage(chain, images::PixelFormat::kDxt5, &blocks), "the seed encodes");
    seeds.Add("dds_fuzz", "dxt5", test::DdsFile(blocks));
    ORV_FUZZ_CHECK(images::CompressImage(chain, images::PixelFormat::kDxt1, &blocks), "the seed encodes");
    seeds.Add("dds_fuzz", "dxt1", test::DdsFile(blocks));
    images::Image cube;
    cube.info.kind = images::ImageKind::kCube;
    cube.info.format = images::PixelFormat::kDxt3;
    cube.info.width = cube.info.height = 4;
    // DXT3 packs 4 by 4 pixels into one block of 16 bytes, so a face is exactly one block. Each
    // face has its own fill, from 00 to 55, so that swapped faces can be told apart.
    for (int face = 0; face < 6; ++face) cube.levels.emplace_back(16, static_cast<std::uint8_t>(0x11 * face));
    seeds.Add("dds_fuzz", "cube", test::DdsFile(cube));
    // A flat picture of 4 by 8 has the same 32 pixels as two slices of 4 by 4. Only the
    // description is changed below, and the pixel data stays as it is.
    images::Image volume = test::ImageOf(test::Gradient(4, 8));
    volume.info.kind = images::ImageKind::kVolume;
    volume.info.height = 4;
    volume.info.depth = 2;
    seeds.Add("dds_fuzz", "volume", test::DdsFile(volume, test::DdsPixels::kA1R5G5B5));

    // Icons: our own 32-bit writer, a PNG inside an icon, and BMP bodies of 8 and 24 bits with
    // their height doubled and a mask after the colour rows.
    const auto encoded = [](images::FileFormat format, const test::Picture& p, bool alpha) {
        images::Image image = test::ImageOf(p);
        // The flag decides whether the writer keeps an alpha channel, which is how one picture
        // gives both PCX seeds.
        image.info.hasAlpha = alpha;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ORV_FUZZ_CHECK(images::EncodeImage(format, image, &bytes, &error), "the seed encodes");
        return std::string(bytes.begin(), bytes.end());
    };
    const auto iconOf = [](const std::string& body, int type) {
        // These are the 6 bytes of the file header and the first 8 of the single 16-byte entry,
        // for an image of 8 by 8. Type 1 is an icon and type 2 a cursor, and in a cursor the last
        // two fields give the hot spot.
        std::string file = Bytes({0, 0, type, 0, 1, 0, 8, 8, 0, 0, 1, 0, 8, 0});
        // Size and offset complete the entry, low byte first. The offset is 22 because 6 bytes of
        // header and 16 of entry come before the body.
        for (const std::size_t v : {body.size(), std::size_t{22}})
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
        return file + body;
    };
    const auto dibOf = [](std::string bmp, int height) {
        // An icon holds the bitmap without its file header, which is the first 14 bytes of a BMP.
        std::string dib = bmp.substr(14);
        // Byte 8 is the low byte of the height in a 40-byte bitmap header, and an icon counts
        // colour rows and mask rows together, so 8 becomes 16. Only this byte is changed, so the
        // doubled height has to stay below 256.
        dib[8] = static_cast<char>(2 * height);
        // A mask row has one bit per pixel and is padded to four bytes, so four bytes a row serve
        // widths up to 32. Zero bits leave the colour pixels opaque.
        return dib + std::string(static_cast<std::size_t>(4 * height), '\0');
    };
    seeds.Add("ico_fuzz", "ico32", encoded(images::FileFormat::kIco, test::Gradient(8, 8), true));
    seeds.Add("ico_fuzz", "png", iconOf(test::PngFile(test::Gradient(8, 8)), 1));
    seeds.Add("ico_fuzz", "ico8", iconOf(dibOf(test::BmpFile(test::FewColours(8, 8, 5), {.bits = 8}), 8), 1));
    seeds.Add("ico_fuzz", "cur24", iconOf(dibOf(test::BmpFile(test::Gradient(8, 8, false)), 8), 2));
    seeds.Add("gif_fuzz", "plain", test::GifFile(few));
    seeds.Add("gif_fuzz", "interlaced", test::GifFile(few, {.transparentIndex = 1, .interlaced = true}));
    seeds.Add("gif_fuzz", "placed", test::GifFile(few, {.left = 3, .top = 2}));
    seeds.Add("pcx_fuzz", "paletted", test::PcxPalettedFile(few));
    seeds.Add("pcx_fuzz", "rgb", encoded(images::FileFormat::kPcx, picture, false));
    seeds.Add("pcx_fuzz", "rgba", encoded(images::FileFormat::kPcx, picture, true));
}

// Scripts for edit_sound_fuzz: edits, recordings and a conversion, each starting with the length
// byte and made of the target's opcodes and their little-endian operands.
void EditSoundSeeds(Seeds& seeds) {
    // The low byte comes first, so 0x80AB gives AB 80. Values above 65535 lose their upper bits,
    // which limits the length of a block or file passed below.
    const auto u16 = [](int value) { return Bytes({value & 0xFF, (value >> 8) & 0xFF}); };
    // A recording is opcode 6, the length in two bytes and the sound data. Taking the length from
    // the bytes keeps the two in step.
    const auto record = [&](const std::string& bytes) {
        return Bytes({6}) + u16(static_cast<int>(bytes.size())) + bytes;
    };
    // 512 frames of two 16-bit channels make 2048 bytes. The left channel rises to 511 * 50 =
    // 25550, which still fits a signed 16-bit sample.
    const std::string block = test::StereoPcm16(
        512, [](std::int64_t i) { return i * 50; }, [](std::int64_t i) { return -i; });
    // The 13 before the letters is their number, a to m. The two have to change together, or the
    // bytes behind them are read as other opcodes.
    seeds.Add("edit_sound_fuzz", "samples_and_blocks",
              Bytes({2}) + Bytes({1}) + u16(15) + Bytes({2}) + u16(0x80AB) + Bytes({2}) + u16(5) + Bytes({1}) +
                  Bytes({3}) + u16(12) + u16(13) + "abcdefghijklm" + Bytes({0}) + u16(30) + Bytes({4, 10}));
    // The blocks are cut to different lengths: 2048 and 1000 bytes are whole frames of four, 6
    // ends in the middle of a frame, and 2047 in the middle of a sample.
    seeds.Add("edit_sound_fuzz", "recording",
              Bytes({0, 5}) + record(block) + Bytes({7, 9}) + u16(100) + record(block.substr(0, 1000)) + Bytes({8, 1}) +
                  record(block.substr(0, 6)) + Bytes({5}) + record(block.substr(0, 2047)) + Bytes({7, 0}) + u16(50) +
                  Bytes({10, 8, 0, 4}));
    test::WavHeader mono8;
    mono8.channels = 1;
    mono8.rate = 22050;
    mono8.bits = 8;
    // One file is passed as the fixture makes it, and the other is 8-bit mono at 22050, so the
    // conversion gets two different source formats.
    const std::string wavs[] = {test::CountingWav(300), test::MakeWav(mono8, std::string(700, '\x90'))};
    for (std::size_t i = 0; i < std::size(wavs); ++i)
        seeds.Add("edit_sound_fuzz", "convert" + std::to_string(i),
                  Bytes({1, 11}) + u16(static_cast<int>(wavs[i].size())) + wavs[i] + Bytes({10, 4}));
}

// Command scripts over the command target's world (fuzz/commands/command_fuzz.cpp): each call
// is a slot number (two bytes, high first) and its arguments (a kind byte and its bytes). The world's
// handles are numbered in the order command_world.cpp makes them. The inputs that once failed,
// kept beside the target, come along.
void CommandSeeds(Seeds& seeds) {
    // Slots are counted from the first command, and the high byte goes first, unlike the other
    // numbers in these seeds: an offset of 300 gives 1 and 44.
    const auto call = [](std::uint32_t slot) {
        const std::uint32_t at = slot - client::kFirstCommandSlot;
        return Bytes({static_cast<int>(at >> 8), static_cast<int>(at & 0xFF)});
    };
    const auto small = [](int value) { return Bytes({7, value}); };
    const auto made = [](int index) { return Bytes({4, index}); };
    // Handles and texts both start with the kind byte 4. A handle then has one index byte, while a
    // text runs to a zero byte and so cannot contain one.
    const auto text = [](const std::string& value) { return Bytes({4}) + value + Bytes({0}); };
    // These are positions in the order in which the world makes its objects. An object added there
    // before one of them shifts the numbers, and the calls below would then act on another handle.
    constexpr int kCube = 9, kBank = 15, kEditSound = 16, kFile = 19;
    namespace slot = client::slot;
    // In the last call the first scale is the kind byte 0 alone, with no value bytes behind it.
    // The other numbers are given as kind 7 and a value.
    seeds.Add("command_fuzz", "entity",
              call(slot::PositionEnt) + made(kCube) + small(8) + small(16) + small(24) + small(0) +
                  call(slot::TurnEnt) + made(kCube) + small(3) + small(4) + small(5) + call(slot::ScaleEnt) +
                  made(kCube) + Bytes({0}) + small(1) + small(1));
    // The byte 7 is written at offset 3 of the bank and then read back from there. The sound is
    // freed last, after the call that resizes it.
    seeds.Add("command_fuzz", "sound_and_bank",
              call(slot::MakeEditSound) + small(20) + call(slot::SetEditSoundSampleCount) + made(kEditSound) +
                  small(30) + call(slot::PokeByte) + made(kBank) + small(3) + small(7) + call(slot::PeekByte) +
                  made(kBank) + small(3) + call(slot::KillSound) + made(kEditSound));
    seeds.Add("command_fuzz", "file",
              call(slot::WriteLine) + made(kFile) + text("a line") + call(slot::ReadLine) + made(kFile) +
                  call(slot::OpenFile) + text("world.txt") + small(0));
    std::error_code none;  // no such folder: no kept inputs
    // With the error code, a folder that cannot be opened gives an empty range in place of an
    // exception. Kept inputs go in under their own file names, so one named entity or file would
    // address the same path as a seed above.
    for (const auto& entry : fs::directory_iterator(ORV_COMMAND_FUZZ_FINDINGS, none))
        seeds.Add("command_fuzz", entry.path().filename().string(), ReadWholeFile(entry.path().string()));
}

// .x files without their 16-byte header (the targets put it back): the format note's triangle in
// text, its binary form from the library's writer (after the float-size byte), and a skinned mesh
// with a referenced material and vertex colours.
void XFileSeeds(Seeds& seeds) {
    namespace xfile = orv::platform::d3dx9::xfile;
    // The fixture has its header in front, and "xof 0303txt 0032" is exactly 16 characters, which
    // is why 16 is cut off below.
    const std::string triangle = orv::platform::d3dx9::testing::kTriangleText;
    seeds.Add("x_text_fuzz", "triangle", triangle.substr(16));
    xfile::Scene scene;
    ORV_FUZZ_CHECK(xfile::ReadScene(triangle, scene).error == xfile::ReadError::None, "the triangle reads");
    seeds.Add("x_text_fuzz", "written", xfile::WriteText(scene).substr(16));
    // The leading 0 has its low bit clear, so the target puts back the header for 32-bit floats.
    // It has to agree with the floats the writer makes, or the numbers would be read at the wrong
    // width.
    seeds.Add("x_binary_fuzz", "triangle", Bytes({0}) + xfile::WriteBinary(scene).substr(16));
    // The text starts with a line break, so a header put in front stands on a line of its own. The
    // mesh has a face of three corners and one of four, and its skin weights name the frame Knee.
    // The animation runs from tick 0 to 30, one second at 30 ticks per second.
    const std::string skinned = R"(
Material Red { 1;0;0;1;; 2; 0;0;0;; 0;0;0;; }
Frame Hip { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; }
 Frame Knee { }
 Mesh Leg { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 4;0,2,3,1;;
  MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 4;0,0,0,0;; }
  MeshVertexColors { 1; 2;0.5;0.5;0.5;1;;; }
  MeshMaterialList { 1; 1; 0;; { Red } }
  XSkinMeshHeader { 1; 2; 1; }
  SkinWeights { "Knee"; 2; 1,2; 0.5,1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1;; }
 }
}
AnimTicksPerSecond { 30; }
AnimationSet Walk { Animation { { Knee } AnimationKey { 4; 2; 0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;, 30;16;2,0,0,0,0,2,0,0,0,0,2,0,1,2,3,1;;; } } }
)";
    seeds.Add("x_text_fuzz", "skinned", skinned);
    // The text is read with its header put back, both to show that the seed is valid and to get
    // the scene for the two binary seeds that follow.
    ORV_FUZZ_CHECK(xfile::ReadScene("xof 0303txt 0032" + skinned, scene).error == xfile::ReadError::None,
                   "the skinned mesh reads");
    seeds.Add("x_binary_fuzz", "skinned", Bytes({0}) + xfile::WriteBinary(scene).substr(16));
    // Whole files for LoadEnt and LoadAnimEnt, header included.
    seeds.Add("x_load_fuzz", "skinned_text", "xof 0303txt 0032" + skinned);
    seeds.Add("x_load_fuzz", "skinned_binary", xfile::WriteBinary(scene));
    // The scene still holds the skinned mesh, so the triangle is read again before it is written
    // in binary.
    ORV_FUZZ_CHECK(xfile::ReadScene(triangle, scene).error == xfile::ReadError::None, "the triangle reads");
    seeds.Add("x_load_fuzz", "triangle_text", triangle);
    seeds.Add("x_load_fuzz", "triangle_binary", xfile::WriteBinary(scene));
}

// Effect files: the tests' fixtures, each behind its dialect byte.
void EffectSeeds(Seeds& seeds) {
    namespace fx = orv::platform::effects::tests;
    seeds.Add("fx_fuzz", "two_techniques", Bytes({0}) + fx::kTwoTechniques);
    seeds.Add("fx_fuzz", "groups", Bytes({1}) + fx::kGroupsFx5);
    seeds.Add("fx_fuzz", "lamps_and_stages", Bytes({1}) + fx::kLampsAndStages);
    seeds.Add("fx_fuzz", "tessellated", Bytes({1}) + fx::kTessellatedFx5);
    seeds.Add("fx_fuzz", "undeclared", Bytes({0}) + fx::kUndeclaredName);
    // The engine's readers: a global script, render targets, light annotations and scripts.
    seeds.Add("fx_fuzz", "scripted", Bytes({0}) + std::string(R"(
float Script : STANDARDSGLOBAL < string ScriptOrder = "postprocess"; string Script = "Technique=Technique?Blur:Plain;"; > = 0;
texture SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {0.5, 0.5}; string Format = "A8R8G8B8"; int Levels = 1; >;
texture DepthMap : RENDERDEPTHSTENCILTARGET < float2 Dimensions = {256, 256}; string Format = "D24S8"; >;
float4 ClearColor = {0, 0, 0, 1};
float ClearDepth = 1;
int Passes = 2;
float3 LampPos : POSITION < string Object = "Light12"; string Space = "View"; >;
float4 PS() : COLOR0 { return ClearColor; }
technique Plain < string Script = "Pass=P0;"; > { pass P0 < string Script = "Draw=Geometry;"; > { PixelShader = compile ps_2_0 PS(); } }
technique Blur < string Script = "RenderColorTarget0=SceneMap; RenderDepthStencilTarget=DepthMap; ClearSetColor=ClearColor; ClearSetDepth=ClearDepth; Clear=Color; Clear=Depth; ScriptExternal=; LoopByCount=Passes; Pass=P0; LoopEnd=; RenderPort=Light3; Pass=P1; Draw=Buffer"; > {
    pass P0 { PixelShader = compile ps_2_0 PS(); }
    pass P1 < string Script = "RenderColorTarget0=; Draw=Buffer;"; > { PixelShader = compile ps_2_0 PS(); }
}
)"));
    // The same effect source as in the groups seed, now packed with a file name and a define. It
    // goes in behind the byte 3, where the plain source has 1.
    const orv::platform::effects::EffectData data{"groups.fx", "#define A 1\n", fx::kGroupsFx5};
    seeds.Add("fx_fuzz", "effect_data", Bytes({3}) + orv::platform::effects::WriteEffectData(data));
}

// Shader blobs as the device tests make them.
void ShaderSeeds(Seeds& seeds) {
    namespace d3d11 = orv::platform::d3d11;
    const d3d11::ShaderBytecode shaders[] = {test::ColourVertexShader(), test::ColourVertexShader(true),
                                             test::ColourPixelShader(), test::ColourPixelShader(true)};
    // The place in the array gives the seed its name, shader0 to shader3, so a shader added at the
    // end leaves the other names as they are.
    for (std::size_t i = 0; i < std::size(shaders); ++i) {
        const std::vector<std::uint8_t> blob = d3d11::WriteShaderBytecode(shaders[i]);
        seeds.Add("shader_bytecode_fuzz", "shader" + std::to_string(i), std::string(blob.begin(), blob.end()));
    }
}

// 3D font files from the tests' writer: the sample font, and one with a small image of another
// type and no face name.
void FontFileSeeds(Seeds& seeds) {
    seeds.Add("font_file_fuzz", "sample", test::SampleFont3DFile());
    // The fields start as the sample's, so this font differs from it only in the image type, the
    // empty face name and an image of two bytes.
    orv::geometry::Font3DFileFields fields = test::SampleFont3DFields();
    fields.imageType = "bmp";
    fields.face.clear();
    seeds.Add("font_file_fuzz", "small", orv::geometry::WriteFont3DFileBytes(fields, "BM"));
}

// .3kv models as the loader's tests write them: limbs with and without a mesh, and animation.
void KeyedModelSeeds(Seeds& seeds) {
    seeds.Add("keyed_model_fuzz", "one_limb", test::Model({test::Limb("a", -1)}));
    // The animation block is joined on behind the finished model, so a reader meets both limbs
    // before the keys.
    seeds.Add("keyed_model_fuzz", "animated",
              test::Model({test::Limb("a", -1, test::Triangle()), test::Limb("b", 0)}) +
                  test::Block("16", test::KeySet(0, 1) + test::KeySet(5, 2, "2") + test::KeySet(3, 3)));
}

// Tolvane's readers: DBO blocks of the tests' sample object (every field carried) and of a chain
// with three sub-frames, the sample GLS scene, and a BMP file written by the image class.
void TolvaneSeeds(Seeds& seeds) {
    namespace tolvane = orv::tolvane;
    // The object is measured first and then written into a buffer of exactly that size. If the
    // measured size is zero or less, nothing is written and the seed is empty.
    const auto block = [](const tolvane::sObject* object) {
        const std::int64_t size = tolvane::dbo::MeasureObject(object);
        std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
        if (size > 0) tolvane::dbo::WriteObject(object, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        return bytes;
    };
    tolvane::tests::ObjectPtr sample = tolvane::tests::MakeSampleObject();
    seeds.Add("dbo_block_fuzz", "sample", block(sample.get()));
    tolvane::tests::ObjectPtr chain = tolvane::tests::MakeChainObject(4, true);
    tolvane::sMesh* mesh = tolvane::NewMesh();
    // The count has to equal the length of the array made next, because the array does not carry
    // its own length.
    mesh->subFrameCount = 3;
    mesh->subFrames = static_cast<tolvane::sFrame*>(std::calloc(3, sizeof(tolvane::sFrame)));
    // calloc only clears the memory, so each sub-frame still goes through InitFrame for its
    // starting values before the object is written.
    for (int i = 0; i < 3; ++i) tolvane::InitFrame(&mesh->subFrames[i]);
    // Hanging the mesh on the root frame makes it part of the object, which is how the writer
    // reaches it and its sub-frames.
    chain->rootFrame->mesh = mesh;
    seeds.Add("dbo_block_fuzz", "chain_sub_frames", block(chain.get()));

    const std::vector<std::uint8_t> scene = tolvane::tests::SampleScene();
    seeds.Add("gls_fuzz", "scene", std::string(scene.begin(), scene.end()));

    tolvane::BmpImage image;
    // Five pixels of three bytes make 15, so each row of a 24-bit BMP needs one byte of padding.
    image.Create(5, 3);
    // The row is x modulo 3, so the points go (0,0), (1,1), (2,2), (3,0), (4,1), and one colour
    // value climbs from 0 to 160. A reader that mixes up rows or channels gives a visibly
    // different image.
    for (int x = 0; x < 5; ++x) image.SetPixel(x, x % 3, 200, static_cast<std::uint8_t>(40 * x), 7);
    // The process number in the name keeps two runs at the same time from using one file.
    const std::string path =
        std::filesystem::temp_directory_path() / ("tolvane_seed_" + std::to_string(getpid()) + ".bmp");
    // A save that fails leaves out this seed, and the run goes on.
    if (image.Save(path.c_str())) {
        std::ifstream in(path, std::ios::binary);
        seeds.Add("tolvane_bmp_fuzz", "pattern",
                  std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        std::remove(path.c_str());
    }
}

// B3D files from the test writer: a quad, the skinned and animated sample, a small grid, and a
// skin without normals whose smoothing joins vertices (weights once read past its vertices).
void B3dSeeds(Seeds& seeds) {
    const auto add = [&seeds](const char* name, const std::vector<std::uint8_t>& bytes) {
        seeds.Add("b3d_fuzz", name, std::string(bytes.begin(), bytes.end()));
    };
    add("quad", test::B3dQuadFile());
    add("sample", test::B3dSampleFile(2));
    add("grid", test::B3dGridFile(8));
    add("doubled_skin", test::B3dSkinFile(test::DoubledTrianglesSkin(6)));
}

// Native model files from the fixture builder: the unnamed pivot, the skinned sample model, a
// mesh without normals of two texture sets, and a sprite.
void ZmfSeeds(Seeds& seeds) {
    // The builder is turned into bytes only here, so it has to be complete before it is passed in.
    const auto add = [&seeds](const char* name, const test::ZmfBuilder& builder) {
        const std::vector<std::uint8_t> bytes = builder.Build();
        seeds.Add("zmf_fuzz", name, std::string(bytes.begin(), bytes.end()));
    };
    test::ZmfBuilder pivot;
    // Adding an entity returns a reference, and the entry takes it. The same order holds for the
    // models below: a part is added before whatever refers to it.
    pivot.AddEntry(pivot.AddEntity(test::ZmfEntity{}));
    add("pivot", pivot);
    add("sample", test::SampleZmfModel());
    test::ZmfBuilder bare;
    test::ZmfSurface surface;
    surface.format = 0;
    surface.sets = 2;
    // The new vertices start at their default position. Moving the second along x and the third
    // along y gives a right triangle, so the single face has an area.
    surface.vertices.resize(3);
    surface.vertices[1].position[0] = 1;
    surface.vertices[2].position[1] = 1;
    surface.indices = {0, 1, 2};
    test::ZmfMesh mesh;
    mesh.surfaces = {surface};
    test::ZmfEntity entity;
    entity.kind = 2;
    entity.geometry = bare.AddMesh(mesh);
    entity.name = bare.AddString("bare");
    bare.AddEntry(bare.AddEntity(entity));
    add("bare", bare);
    test::ZmfBuilder sprite;
    test::ZmfSprite record;
    record.brush = sprite.AddBrush(test::ZmfBrush{});
    test::ZmfEntity spriteEntity;
    // The sprite has the same kind as the mesh entity above. The flag 0x20 goes with a geometry
    // reference that leads to a sprite record.
    spriteEntity.kind = 2;
    spriteEntity.flags = 0x20;
    spriteEntity.geometry = sprite.AddSprite(record);
    sprite.AddEntry(sprite.AddEntity(spriteEntity));
    add("sprite", sprite);
    // Shader records on a brush and in both lists of a camera (their files are not there).
    test::ZmfBuilder shaded;
    test::ZmfBrush shadedBrush;
    shadedBrush.shader = shaded.AddShader(shaded.AddString("glow.fx"), 1);
    test::ZmfSprite shadedSprite;
    shadedSprite.brush = shaded.AddBrush(shadedBrush);
    // The entity is taken over from the sprite model with its kind and flags. Its geometry has to
    // be replaced, because the old reference was handed out by the other builder.
    spriteEntity.geometry = shaded.AddSprite(shadedSprite);
    const test::ZmfRef shadedRoot = shaded.AddEntity(spriteEntity);
    shaded.AddEntry(shadedRoot);
    test::ZmfEntity camera;
    camera.kind = 4;
    camera.firstShaders = {shaded.AddShader(shaded.AddString("pre.fx"), 2)};
    // The second list takes the shader that the brush already uses, so one record is reached from
    // two places, while the first list has a record of its own.
    camera.secondShaders = {shadedBrush.shader};
    // The camera goes in below the sprite's entity, so this model also has an entry that is not at
    // the top level.
    shaded.AddEntryUnder(shaded.AddEntity(camera), shadedRoot);
    add("shaders", shaded);
}

// Native model files as the writer makes them: the skinned sample model loaded and saved again
// whole (flag 8, every texture set) and with positions only (flags 7, no texture sets), in the
// assembled engine with one headless DX window.
void WrittenZmfSeeds(Seeds& seeds) {
    // The engine is put together step by step before the first command is called, since loading
    // and saving a model here runs in the assembled engine.
    runtime::AssembleEngine();
    host::InitThreads();
    host::Host().mainWindow = gui::CreateMainWindow();
    platform::gfx::OpenContext();
    services::InitFileFunctionTable();
    host::Host().shutdownOnNoWindows = false;
    // Without a window there can be no model to save, so these two seeds are left out and the run
    // still counts as a success.
    if (render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0) == nullptr) return;
    const client::CommandCells& cmd = Commands();
    const std::vector<std::uint8_t> sample = test::SampleZmfModel().Build();
    const std::string source = ScratchPath("sample.zmf");
    WriteWholeFile(source, std::string(sample.begin(), sample.end()));
    const std::uintptr_t model = cmd.LoadAnimEnt(source.c_str(), 0, 2);
    if (model == 0) return;
    const auto saved = [&](std::int32_t flags, std::int32_t sets) {
        // Both saves use the same scratch name. The first file is in memory before the second call
        // removes it.
        return Made("written.zmf", [&](const std::string& path) { cmd.SaveEnt(model, path.c_str(), flags, sets); });
    };
    seeds.Add("zmf_fuzz", "written_whole", saved(8, 8));
    // 7 | 8 is 15, so bit 8 is set in both saves, and the three low bits are what this one adds.
    seeds.Add("zmf_fuzz", "written_positions", saved(7 | 8, 0));
    cmd.KillEnt(model);
}

}  // namespace
}  // namespace orv::fuzz

int main(int argc, char** argv) {
    // A wrong number of arguments ends the program before any folder is made, with 2 as the exit
    // code.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    // Both tables are filled before the first seeder runs, because the seeders reach the file and
    // data commands through them.
    orv::services::InitFileFunctionTable();
    // The entries are matched by position, ten for DFS and ten for KFS. Two of them swapped would
    // bind a command to the wrong function.
    orv::services::DataFileFunctionTable() = {
        DFSCreate, DFSOpen, DFSClose, DFSLoad, DFSAdd,   DFSDelete, DFSField, DFSGet,  DFSPut,      DFSSave,
        KFSCreate, KFSOpen, KFSClose, KFSAdd,  KFSCount, KFSDelete, KFSFind,  KFSNext, KFSPrevious, KFSReset};
    orv::fuzz::Seeds seeds(argv[1]);
    orv::fuzz::IniSeeds(seeds);
    orv::fuzz::FileSeeds(seeds);
    orv::fuzz::XmlSeeds(seeds);
    orv::fuzz::HtmlPageSeeds(seeds);
    orv::fuzz::MovieSeeds(seeds);
    orv::fuzz::DataFileSeeds(seeds);
    orv::fuzz::StreamSeeds(seeds);
    orv::fuzz::ClipboardSeeds(seeds);
    orv::fuzz::ConsoleSeeds(seeds);
    orv::fuzz::DisplayTextSeeds(seeds);
    orv::fuzz::SoundSeeds(seeds);
    orv::fuzz::ImageSeeds(seeds);
    orv::fuzz::EditSoundSeeds(seeds);
    orv::fuzz::CommandSeeds(seeds);
    orv::fuzz::XFileSeeds(seeds);
    orv::fuzz::EffectSeeds(seeds);
    orv::fuzz::ShaderSeeds(seeds);
    orv::fuzz::KeyedModelSeeds(seeds);
    orv::fuzz::ZmfSeeds(seeds);
    orv::fuzz::B3dSeeds(seeds);
    orv::fuzz::TolvaneSeeds(seeds);
    orv::fuzz::FontFileSeeds(seeds);
    // This one comes last because it assembles the whole engine and opens a window. Everything
    // before it needs only the tables filled above, and its early return costs no other seed.
    orv::fuzz::WrittenZmfSeeds(seeds);
    return 0;
}
