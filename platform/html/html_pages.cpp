/*
 * Supplies the HTML texts that do not come from a page's file. The base style sheet and the blank
 * page are string literals, so the returned pointers stay valid for the whole run and must not be
 * freed. The error page is put together on each call, and its variable text passes through Escaped
 * on the way in. Nothing here keeps state, so the functions can be called in any order.
 */
#include "platform/html/html_pages.h"

namespace orv::platform::html {

namespace {

// Works in a single pass over the input, so the ampersand of an entity it has just written is not
// escaped again. Bytes of multi-byte UTF-8 characters take the default branch unchanged, as none
// of them equals one of the four ASCII characters.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Later rules add to earlier ones: blockquote gets its block display from the group rule, then 1em
// above and below, then 40px at each side. Margins in em follow the element's own font size, so
// with a 16px default an h1 is 32px high and its 0.67em margin is about 21px.
const char* BaseStyleSheet() {
    return R"css(
html { display: block; }
head, script, style, title, meta, link, base, noscript, template, param { display: none; }
body { display: block; margin: 8px; }
div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, blockquote, pre, address, center, form,
fieldset, header, footer, section, article, nav, aside, main, figure, figcaption, hr { display: block; }
p, blockquote, ul, ol, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
center { text-align: center; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
a:link { color: #0000ee; text-decoration: underline; cursor: pointer; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 40px; }
blockquote { margin-left: 40px; margin-right: 40px; }
hr { border: 1px inset; margin: 0.5em auto; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
embed, object { display: inline-block; vertical-align: top; }
br { display: block; }
)css";
}

const char* BlankPage() { return "<html><head></head><body></body></html>"; }

std::string ErrorPage(std::string_view address, std::string_view reason) {
    std::string page = "<html><head><title>";
    page += Escaped(kErrorTitle);
    page += "</title></head><body style=\"font-family: Arial; background: #ffffff\"><h2>";
    page += Escaped(kErrorTitle);
    page += "</h2><p>";
    // The address may hold characters such as '<' or '&', which would be read as markup if they
    // were added as they are.
    page += Escaped(address);
    page += "</p><p>";
    page += Escaped(reason);
    page += "</p></body></html>";
    return page;
}

}  // namespace orv::platform::html
