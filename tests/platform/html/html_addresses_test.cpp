// The addresses of the HTML view: which scheme an address has, which local path a file address
// names (and which it refuses), and a link's target resolved against the page it stands on.

#include "platform/html/html_addresses.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::platform::html {
namespace {

// Tables of addresses go through free functions that share no state, so the tests can run in any
// order. The first test splits an address into scheme and fragment, the second turns file
// addresses into local paths and back, and the third joins a link's reference to the address of
// its page.
TEST(HtmlAddresses, SchemesAndFragments) {
    // Schemes come back in lower case, without the colon. A single letter before the colon, as in
    // c:/dos/path, is no scheme, nor is a prefix that starts with a digit or holds a slash or a
    // space.
    struct Case {
        const char* address;
        const char* scheme;
    } cases[] = {{"file:///a.html", "file"},
                 {"HTTP://x", "http"},
                 {"about:blank", "about"},
                 {"javascript:alert(1)", "javascript"},
                 {"c:/dos/path", ""},
                 {"/abs/path:x", ""},
                 {"no-scheme", ""},
                 {"1http://x", ""},
                 {"a b:c", ""}};
    for (const Case& c : cases) EXPECT_EQ(AddressScheme(c.address), c.scheme) << c.address;
    EXPECT_EQ(WithoutFragment("file:///a.html#top"), "file:///a.html");
    EXPECT_EQ(FragmentOf("file:///a.html#top"), "top");
    EXPECT_EQ(FragmentOf("file:///a.html"), "");
}

TEST(HtmlAddresses, FileAddressesNameLocalPathsOnly) {
    // An empty host and localhost both mean this machine; another host is refused, as is a path
    // that does not start at the root. Query and fragment are cut off before the path is compared,
    // and a % without two hex digits after it stays as it is.
    struct Case {
        const char* address;
        bool local;
        const char* path;
    } cases[] = {
        {"file:///tmp/a%20b.html#x", true, "/tmp/a b.html"},
        {"file://localhost/tmp/a.html?q=1", true, "/tmp/a.html"},
        {"file:/tmp/a.html", true, "/tmp/a.html"},
        {"file://otherhost/tmp/a.html", false, ""},
        {"file://", false, ""},
        {"file:relative.html", false, ""},
        {"file:///tmp/a%00b", false, ""},  // a zero byte would cut the path short
        {"file:///tmp/%zz%4", true, "/tmp/%zz%4"},
        {"http://host/a.html", false, ""},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(FileAddressToPath(c.address, &path), c.local) << c.address;
        // For a refused address the test leaves the content of path open and checks just the
        // return value.
        if (c.local) {
            EXPECT_EQ(path, c.path) << c.address;
        }
    }
    EXPECT_EQ(PathToFileAddress("/tmp/a b#1.html"), "file:///tmp/a%20b%231.html");
    std::string back;
    // The name holds a space, %, # and ?, which would change the address's meaning if they were
    // written unescaped.
    ASSERT_TRUE(FileAddressToPath(PathToFileAddress("/t/\xC3\xA9 %#?.html"), &back));
    EXPECT_EQ(back, "/t/\xC3\xA9 %#?.html") << "a path survives the round trip";
}

TEST(HtmlAddresses, LinksResolveAgainstTheirPage) {
    // The page's own fragment must not reach a result: the empty reference gives the page without
    // #old. Surplus ../ steps stop at the root, so four of them from /site/docs/ give /top.html.
    const std::string page = "file:///site/docs/page.html#old";
    struct Case {
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"other.html", "file:///site/docs/other.html"},
        {"./sub/x.html#f", "file:///site/docs/sub/x.html#f"},
        {"../up.html", "file:///site/up.html"},
        {"../../../../top.html", "file:///top.html"},
        {"/root.html", "file:///root.html"},
        {"#here", "file:///site/docs/page.html#here"},
        {"", "file:///site/docs/page.html"},
        {"a%20b.css", "file:///site/docs/a%20b.css"},
        {"http://example.com/x", "http://example.com/x"},
        {"javascript:void(0)", "javascript:void(0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveAddress(page, c.reference), c.resolved) << c.reference;
    EXPECT_EQ(ResolveAddress("about:blank", "x.html"), "x.html") << "no folder to resolve against";
}

}  // namespace
}  // namespace orv::platform::html
