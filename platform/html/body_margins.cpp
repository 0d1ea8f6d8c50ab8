/*
 * Supplies a litehtml body element that turns old margin attributes into style. While the element
 * reads its attributes, each side is looked up through Pixels, and the results are added as one
 * style string.
 */
#include "platform/html/body_margins.h"

#include <el_body.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace orv::platform::html {

namespace {

// The attribute's leading whole number of pixels; none when it has no digits there.
std::optional<long> Pixels(const char* value) {
    if (value == nullptr) return std::nullopt;
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r' || *value == '\f') ++value;
    if (*value == '+') ++value;
    // A minus sign is no digit, so negative values are ignored.
    if (!std::isdigit(static_cast<unsigned char>(*value))) return std::nullopt;
    long pixels = 0;
    // Capping at 16777216 after each digit keeps the next multiplication by 10 within even a
    // 32-bit long.
    for (; std::isdigit(static_cast<unsigned char>(*value)); ++value)
        pixels = std::min(pixels * 10 + (*value - '0'), 1L << 24);
    return pixels;
}

class BodyElement final : public litehtml::el_body {
 public:
    explicit BodyElement(const std::shared_ptr<litehtml::document>& doc) : el_body(doc) {}

    // The margins join the element's style when its attributes are read.
    void parse_attributes() override {
        el_body::parse_attributes();
        std::string style;
        auto side = [&](const char* property, const char* both, const char* single) {
            std::optional<long> pixels = Pixels(get_attr(both));
            // The single side also applies when the shared attribute has no usable number:
            // marginheight="x" with topmargin="5" gives 5.
            if (!pixels) pixels = Pixels(get_attr(single));
            if (pixels) style += std::string(property) + ":" + std::to_string(*pixels) + "px;";
        };
        side("margin-top", "marginheight", "topmargin");
        side("margin-bottom", "marginheight", "bottommargin");
        side("margin-left", "marginwidth", "leftmargin");
        side("margin-right", "marginwidth", "rightmargin");
        if (!style.empty()) add_style(style, "");
    }
};

}  // namespace

std::shared_ptr<litehtml::element> MakeBodyElement(const std::shared_ptr<litehtml::document>& doc) {
    return std::make_shared<BodyElement>(doc);
}

}  // namespace orv::platform::html
