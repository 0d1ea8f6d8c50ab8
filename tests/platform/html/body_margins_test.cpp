// The margins of a page's body: the base style sheet's 8 pixels, or the margin attributes that
// older pages give the body instead of style.

#include <gtest/gtest.h>

#include <string>

#include "platform/html/page_container.h"
#include "platform/html/page_loading.h"

namespace orv::platform::html {
namespace {

// Each row's attribute text is spliced into a body tag; the page is laid out 400 pixels wide and
// checked twice, by the margins computed for the body and by the place of the div inside it. The
// rows show that marginheight and marginwidth set both sides of their axis and win over topmargin
// and rightmargin, that " +10px" reads as 10 and 3.9 as 3, and that a word, a negative number or
// an empty value leaves the base 8.
TEST(BodyMargins, TheBodysMarginAttributesSetItsMarginsInPixels) {
    struct Case {
        const char* attributes;
        int top, bottom, left, right;
    } cases[] = {
        {"", 8, 8, 8, 8},
        {R"(topmargin="0" leftmargin="0")", 0, 8, 0, 8},
        {R"(topmargin="25" bottommargin="5" leftmargin="30" rightmargin="12")", 25, 5, 30, 12},
        {R"(marginheight="9" marginwidth="7")", 9, 9, 7, 7},
        {R"(marginheight="9" topmargin="20" marginwidth="7" rightmargin="40")", 9, 9, 7, 7},
        {R"(topmargin=" +10px" leftmargin="3.9")", 10, 8, 3, 8},
        {R"(topmargin="none" leftmargin="-4" rightmargin="")", 8, 8, 8, 8},
    };
    constexpr int kWidth = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        PageContainer container;
        container.SetClientSize(kWidth, 300);
        const std::string page = std::string("<html><body ") + c.attributes + "><div>text</div></body></html>";
        litehtml::document::ptr document = MakeDocument(page, container);
        ASSERT_TRUE(document);
        // Positions come from layout, so the page must be rendered before the div's placement is
        // read.
        document->render(kWidth);
        const litehtml::element::ptr body = document->root()->select_one("body");
        ASSERT_TRUE(body);
        const litehtml::margins margins = body->get_margins();
        EXPECT_EQ(margins.top, c.top);
        EXPECT_EQ(margins.bottom, c.bottom);
        EXPECT_EQ(margins.left, c.left);
        EXPECT_EQ(margins.right, c.right);
        // The body's content lies inside them.
        const litehtml::position text = document->root()->select_one("div")->get_placement();
        EXPECT_EQ(text.x, c.left);
        EXPECT_EQ(text.y, c.top);
        // The div fills the width the margins leave: in the third row 400 - 30 - 12 = 358.
        EXPECT_EQ(text.width, kWidth - c.left - c.right);
    }
}

}  // namespace
}  // namespace orv::platform::html
