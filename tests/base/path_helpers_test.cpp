/*
 * Pins down the path and number helpers with tables of inputs and expected results, including the
 * odd results that callers may rely on. Helpers that write into a string are run on a copy, on a
 * string with old content, or with the same string as source and destination. The tests that use
 * the process's real current directory work in a fresh temporary directory, and
 * ScopedCurrentDirectory puts the old one back before that directory is deleted. The decimal tests
 * go to the limits of 64-bit formatting and past the 32-bit range of parsing.
 */
#include "base/path_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv {
namespace {

using namespace std::string_literals;

// ---- MakeAbsolutePath ----

TEST(PathHelpersMakeAbsolutePath, AgainstGivenDirectory) {
    struct Case {
        std::string text;
        std::string_view current;
        std::string_view expected;
    };
    // For "../../x.txt" in "/a/b/c", each leading "../" takes one level off the current directory,
    // leaving "/a" and so "/a/x.txt". Climbing stops at the root, which is why "../../../x" in "/"
    // is "/x". A ".." without a separator after it counts as a name, so it stays.
    const Case cases[] = {
        // Relative paths get the current directory in front; "\" turns into "/"; case is kept.
        {"data/level1.zmf", "/game", "/game/data/level1.zmf"},
        {"data\\Level1.ZMF", "/game", "/game/data/Level1.ZMF"},
        {"x", "/", "/x"},
        {"x", "/w/", "/w/x"},
        {"name with space/file", "/w", "/w/name with space/file"},
        // One leading "./" is dropped; leading "../" climb, never above "/".
        {"./x", "/w", "/w/x"},
        {".\\..\\x", "/w/v", "/w/x"},
        {"../../x.txt", "/a/b/c", "/a/x.txt"},
        {"..\\..\\x.txt", "/a", "/x.txt"},
        {"../../../x", "/", "/x"},
        {"../x", "/w//v", "/w/x"},
        {"../../etc/x", "/a/b", "/etc/x"},
        {"../", "/w/v", "/w"},
        // Only leading "./" and "../" are resolved.
        {"a/./b/../c", "/w", "/w/a/./b/../c"},
        {"/dir/../x", "/w", "/dir/../x"},
        {"..", "/w/v", "/w/v/.."},
        // Absolute paths stay where they point; "\" paths are absolute once turned.
        {"\\tmp\\x", "/work", "/tmp/x"},
        {"\\\\server\\share\\x", "/work", "//server/share/x"},
        // No drive letters here: "C:" is an ordinary name.
        {"C:\\dir\\x", "/w", "/w/C:/dir/x"},
        // Trailing separators and spaces go, but the root stays.
        {"/dir/", "/w", "/dir"},
        {"/dir  ", "/w", "/dir"},
        {"/dir/ / ", "/w", "/dir"},
        {"/", "/w", "/"},
        {"\\", "/w", "/"},
        {"///", "/w", "/"},
        {"/ ", "/w", "/"},
        {"", "/w", "/w"},
        {"", "/", "/"},
        // Without a usable current directory the path stays relative and keeps its levels.
        {"../../x", "", "../../x"},
        {"a\\b\\", "", "a/b"},
        {"./x", "relative/dir", "x"},
        {"/abs", "", "/abs"},
    };
    for (const Case& c : cases) {
        // The path is rewritten in place, so the case keeps its own text for the failure message.
        std::string text = c.text;
        MakeAbsolutePath(text, c.current);
        EXPECT_EQ(text, c.expected) << "path \"" << c.text << "\" in \"" << c.current << "\"";
    }
}

// Changes the process's current directory for one test and puts the old one back.
class ScopedCurrentDirectory {
 public:
    // The old directory is saved in the initializer, before the body changes it; the other way
    // round, the new one would be restored.
    explicit ScopedCurrentDirectory(const std::filesystem::path& to) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~ScopedCurrentDirectory() { std::filesystem::current_path(saved_); }

 private:
    std::filesystem::path saved_;
};

std::filesystem::path MakeTempDirectory() {
    // mkdtemp replaces the six X characters in the string itself, so it needs a writable buffer
    // and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-path-XXXXXX").string();
    // An empty path tells the caller that no directory was made; both tests stop on it before they
    // touch the file system.
    if (!mkdtemp(pattern.data())) return {};
    // The system reports the current directory with symbolic links resolved. If the temporary
    // directory were reached through a link, the expected paths would differ from the results
    // without this step.
    return std::filesystem::canonical(pattern);
}

TEST(PathHelpersMakeAbsolutePath, UsesProcessCurrentDirectory) {
    const std::filesystem::path root = MakeTempDirectory();
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directory(root / "inner");
    {
        // The inner block ends before the clean-up, so the process has left the directory by the
        // time it is removed.
        ScopedCurrentDirectory here(root / "inner");
        struct Case {
            std::string text;
            std::string expected;
        };
        for (const Case& c :
             {Case{"sub\\f.txt", (root / "inner/sub/f.txt").string()}, Case{"../f.txt", (root / "f.txt").string()},
              Case{"", (root / "inner").string()}, Case{"/etc/x/", "/etc/x"}}) {
            std::string text = c.text;
            MakeAbsolutePath(text);
            EXPECT_EQ(text, c.expected) << "path \"" << c.text << "\"";
        }
    }
    std::filesystem::remove_all(root);
}

TEST(PathHelpersMakeAbsolutePath, RemovedCurrentDirectoryLeavesPathRelative) {
    const std::filesystem::path root = MakeTempDirectory();
    ASSERT_FALSE(root.empty());
    {
        ScopedCurrentDirectory here(root);
        // Removing the directory while the process is in it makes the lookup of the current
        // directory fail. The path then only has its separators turned and the last one dropped:
        // "..\x\" becomes "../x", with its level kept.
        std::filesystem::remove(root);
        std::string text = "..\\x\\";
        MakeAbsolutePath(text);
        EXPECT_EQ(text, "../x");
    }
}

// ---- Directory and file name ----

TEST(PathHelpersSplit, DirectoryAndFileName) {
    struct Case {
        std::string_view path;
        std::string_view directory;
        std::string_view fileName;
    };
    // The split is at the last separator, of either kind. "/a/b/" therefore has an empty file
    // name, and a path directly under the root keeps "/" as its directory instead of becoming
    // empty, which would mean a relative path.
    const Case cases[] = {
        {"/a/b.txt", "/a", "b.txt"},
        {"C:\\a\\b.txt", "C:/a", "b.txt"},
        {"a\\b/c", "a/b", "c"},
        {"b.txt", "", "b.txt"},
        {"", "", ""},
        {"/a/b/", "/a/b", ""},
        {"/x", "/", "x"},
        {"\\x", "/", "x"},
        {"//x", "/", "x"},
        {"/", "/", ""},
        {"/home/u/.bashrc", "/home/u", ".bashrc"},
        {"/My Files/Photo.JPG", "/My Files", "Photo.JPG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakePathDirectory(c.path), c.directory) << "path \"" << c.path << "\"";
        EXPECT_EQ(GetPathFileName(c.path), c.fileName) << "path \"" << c.path << "\"";
        // Old content shows that the result replaces the string and is not appended to it.
        std::string out = "previous content";
        GetPathDirectory(out, c.path);
        EXPECT_EQ(out, c.directory) << "path \"" << c.path << "\"";
        // Cutting a path to its own directory, as changing into a file's folder does.
        std::string self(c.path);
        // Source and destination are the same string here, so the result must not depend on
        // characters that have already been overwritten.
        GetPathDirectory(self, self);
        EXPECT_EQ(self, c.directory) << "path \"" << c.path << "\"";
    }
}

// TextOrEmpty stands between a C string that may be null and the helpers; the last check shows
// that a real text passes through unchanged.
TEST(PathHelpersSplit, NullTextIsEmpty) {
    EXPECT_EQ(MakePathDirectory(TextOrEmpty(nullptr)), "");
    EXPECT_EQ(GetPathFileName(TextOrEmpty(nullptr)), "");
    EXPECT_EQ(MakePathExtension(TextOrEmpty(nullptr)), "");
    EXPECT_EQ(GetPathFileName(TextOrEmpty("/a/b")), "b");
}

// ---- Extension ----

TEST(PathHelpersExtension, Cases) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // The cases own their strings because some are built on the spot, and a view of such a
    // temporary would dangle once the table is made. The s suffix keeps the zero bytes in
    // "a.W\0A\0V", where a plain literal would be cut at the first one.
    const Case cases[] = {
        {"Model.ZMF", "zmf"},
        {"/Sounds/Beep.Wav", "wav"},
        {"archive.tar.gz", "gz"},
        {"file.", ""},
        {"", ""},
        {".bashrc", "bashrc"},
        {"/home/u/.bashrc", "bashrc"},
        // Without a "." the whole path is the answer, and the scan runs through separators.
        {"readme", "readme"},
        {"README", "readme"},
        {"/a/Readme", "/a/readme"},
        {"dir.d/Readme", "d/readme"},
        // Zero characters are skipped.
        {"a.W\0A\0V"s, "wav"},
        // The whole path is scanned, whatever its length.
        {std::string(5000, 'A'), std::string(5000, 'a')},
        {std::string(5000, 'x') + ".OGG", "ogg"},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters go into the message, so a failure of a 5000-character case
        // stays readable.
        EXPECT_EQ(MakePathExtension(c.path), c.expected) << "path \"" << c.path.substr(0, 40) << "\"";
        std::string self = c.path;
        GetPathExtension(self, self);
        EXPECT_EQ(self, c.expected) << "path \"" << c.path.substr(0, 40) << "\"";
    }
}

// ---- Lower case and replacement ----

TEST(PathHelpersText, LowerCaseAscii) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // "@" and "[" stand right before "A" and right after "Z", and "`" and "{" do the same for "a"
    // and "z", so a range that is off by one shows here.
    const Case cases[] = {
        {"AbC/XYZ.Txt", "abc/xyz.txt"},
        {"", ""},
        {"@[`{09", "@[`{09"},                      // the neighbours of "A"-"Z" and "a"-"z" stay
        {"\xC3\x84\xC3\x96", "\xC3\x84\xC3\x96"},  // non-ASCII bytes stay
        {"A\0B"s, "a\0b"s},                        // the whole counted text, past a zero
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        LowerCaseAscii(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(PathHelpersText, ReplaceCharText) {
    struct Case {
        std::string text;
        std::string search;
        std::string replacement;
        std::string expected;
    };
    // Only a search text of exactly one character matches; an empty or longer one leaves the text
    // as it is. In the last case each of the three characters becomes two, giving six, where
    // scanning the replacements again would never end.
    const Case cases[] = {
        {"a\\b\\c", "\\", "/", "a/b/c"}, {"a.b.c", ".", "", "abc"},
        {"a-b-", "-", "--", "a--b--"},   {"abab", "ab", "x", "abab"},  // a longer search text never matches
        {"abc", "", "x", "abc"},         {"", "a", "b", ""},
        {"a\0b"s, "\0"s, "-", "a-b"},    {"aaa", "a", "aa", "aaaaaa"},  // replacements are not scanned again
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceCharText(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected) << "replacing \"" << c.search << "\" with \"" << c.replacement << "\"";
    }
}

// ---- Decimal integers ----

TEST(PathHelpersDecimal, FormatCases) {
    struct Case {
        std::int64_t value;
        std::string_view expected;
    };
    // The values around 10^18 are where the length goes from 18 to 19 digits, and
    // 1000000000000000001 checks that zeros inside the number are kept. INT64_MIN has no positive
    // counterpart in 64 bits, so negating it as a signed value would overflow.
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "10"},
        {1234, "1234"},
        {-5, "-5"},
        {999999999999999999, "999999999999999999"},
        {1000000000000000000, "1000000000000000000"},
        {1000000000000000001, "1000000000000000001"},
        {-1000000000000000000, "-1000000000000000000"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeInt64Decimal(c.value), c.expected);
        std::string out = "previous content";
        FormatInt64Decimal(out, c.value);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(PathHelpersDecimal, AroundEveryPowerOfTen) {
    // 10^18 is the largest power of ten that fits, as INT64_MAX is about 9.2 * 10^18.
    for (int zeros = 0; zeros <= 18; ++zeros) {
        std::int64_t power = 1;
        for (int i = 0; i < zeros; ++i) power *= 10;
        const std::string exact = "1" + std::string(zeros, '0');
        // Three zeros give 1000 with 999 below and 1001 above. The power 1 needs its own answers,
        // 0 and 2, because the pattern of nines would be empty and `zeros - 1` negative.
        const std::string below = zeros == 0 ? "0" : std::string(zeros, '9');
        const std::string above = zeros == 0 ? "2" : "1" + std::string(zeros - 1, '0') + "1";
        EXPECT_EQ(MakeInt64Decimal(power), exact);
        EXPECT_EQ(MakeInt64Decimal(power - 1), below);
        EXPECT_EQ(MakeInt64Decimal(power + 1), above);
        EXPECT_EQ(MakeInt64Decimal(-power), "-" + exact);
    }
}

TEST(PathHelpersDecimal, ParseLeadingInt) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    // Parsing takes an optional "-" and then digits up to the first other character; a "+", a
    // blank or a second "-" in front gives 0. Past 32 bits the result is the value modulo 2^32
    // read as signed: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31 and gives
    // INT32_MIN. Signed overflow is undefined in C++, so the wrapping expected here has to come
    // from unsigned arithmetic.
    const Case cases[] = {
        {"", 0},
        {"-12ab", -12},
        {"x12", 0},
        {"-", 0},
        {"--5", 0},
        {"+5", 0},
        {" 5", 0},
        {"007", 7},
        {"12.5", 12},
        {"-0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Beyond 32 bits the value wraps, keeping the low bits exact.
        {"2147483648", INT32_MIN},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", 1661992959},  // 10^20 - 1 modulo 2^32
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.expected) << "text \"" << c.text << "\"";
}

}  // namespace
}  // namespace orv
