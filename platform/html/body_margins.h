#pragma once
// The margin attributes of the body element that older pages use instead of style: topmargin,
// bottommargin, leftmargin, rightmargin, and marginheight (top and bottom) and marginwidth (left
// and right), which win over the single sides. A value is a whole number of pixels, read from its
// leading digits after any spaces and a "+" ("10px" is 10); one without them is ignored.
#include <litehtml.h>

#include <memory>

namespace orv::platform::html {

// The body element for a page's document, its margins set from those attributes.
std::shared_ptr<litehtml::element> MakeBodyElement(const std::shared_ptr<litehtml::document>& doc);

}  // namespace orv::platform::html
