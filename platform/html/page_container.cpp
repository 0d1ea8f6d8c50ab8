/*
 * Answers the calls litehtml makes on its host while it parses, lays out and draws a page. Parsing
 * fills the title and the base address and pulls in style sheets; layout asks for fonts, text
 * widths and picture sizes; drawing paints through the device context passed in. Fonts and device
 * contexts cross the interface as integers and are cast back here. Links, pictures and style
 * sheets are resolved to full addresses before use, against base_ unless litehtml names another
 * base. The clip calls carry no device context and work on clipDc_, with clipDepth_ counting the
 * states they have saved.
 */
#include "platform/html/page_container.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/html/body_margins.h"
#include "platform/html/html_addresses.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/system/latin1_utf8.h"

namespace orv::platform::html {

namespace win = platform::win;

namespace {

// 4 * 1048576 = 4194304 bytes; a sheet of exactly this size is still read.
constexpr std::size_t kMaxStyleSheetBytes = std::size_t{4} << 20;

// The alpha is dropped, so a caller that must leave out transparent colours has to test it first,
// as draw_background does.
win::COLORREF ColourOf(const litehtml::web_color& colour) { return win::RGB(colour.red, colour.green, colour.blue); }

win::HFONT FontOf(litehtml::uint_ptr font) { return reinterpret_cast<win::HFONT>(font); }
win::HDC DcOf(litehtml::uint_ptr hdc) { return reinterpret_cast<win::HDC>(hdc); }

void Fill(win::HDC dc, int x, int y, int width, int height, win::COLORREF colour) {
    // Callers pass computed extents without checking them; an empty or negative one draws nothing.
    if (width <= 0 || height <= 0) return;
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    const win::RECT rect{x, y, x + width, y + height};
    win::FillRect(dc, &rect, brush);
    win::DeleteObject(brush);
}

// The first family of a CSS font list, without quotes, with the generic families named by faces
// fontconfig resolves.
std::string FaceOf(const char* list) {
    std::string face = list != nullptr ? list : "";
    // Without a comma, find gives npos and substr keeps the whole list. "'Open Sans', Arial"
    // becomes "Open Sans" once the quotes and outer spaces are gone.
    face = face.substr(0, face.find(','));
    face.erase(std::remove(face.begin(), face.end(), '"'), face.end());
    face.erase(std::remove(face.begin(), face.end(), '\''), face.end());
    const auto first = face.find_first_not_of(' ');
    const auto last = face.find_last_not_of(' ');
    // A name made only of spaces has no first character and becomes empty, which the next line
    // turns into Arial.
    face = first == std::string::npos ? std::string() : face.substr(first, last - first + 1);
    if (face.empty() || face == "sans-serif") return "Arial";
    if (face == "serif") return "Times New Roman";
    if (face == "monospace") return "Courier New";
    return face;
}

}  // namespace

// On failure *reason holds a sentence for the user, and *text may already have been resized, so
// the caller must not use it. An empty file is a success with empty text.
bool ReadLocalFile(const std::string& path, std::size_t limit, std::string* text, std::string* reason) {
    // With an error code the check reports failure by returning false instead of throwing. Folders
    // and devices are refused here as well.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        *reason = "There is no file at " + path;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *reason = "The file cannot be opened: " + path;
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 when the position cannot be found. Ruling that out first keeps the cast to
    // unsigned below from turning it into a huge size.
    if (size < 0) {
        *reason = "The file cannot be read: " + path;
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) > limit) {
        *reason = "The file is larger than the view reads: " + path;
        return false;
    }
    file.seekg(0);
    text->assign(static_cast<std::size_t>(size), '\0');
    // The read must deliver all the bytes counted above; a file that has become shorter in the
    // meantime counts as a failure.
    if (size > 0 && !file.read(text->data(), size)) {
        *reason = "The file cannot be read: " + path;
        return false;
    }
    return true;
}

// A memory context of its own lets fonts and text be measured during layout, when no paint is
// under way.
PageContainer::PageContainer() : measure_(win::CreateCompatibleDC(nullptr)) {}

PageContainer::~PageContainer() {
    if (measure_ != nullptr) win::DeleteDC(measure_);
}

// The font handle goes to litehtml as an integer and stays alive until litehtml returns it through
// delete_font.
litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    win::LOGFONT font{};
    // A negative height asks for the character height without internal leading, which is what a
    // CSS pixel size means: 16 becomes -16. The clamp keeps out 0, which would select a default
    // size.
    font.lfHeight = -std::clamp(size, 1, 2000);
    font.lfWeight = weight;
    font.lfItalic = italic == litehtml::fontStyleItalic ? 1 : 0;
    font.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0 ? 1 : 0;
    font.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0 ? 1 : 0;
    const std::string face = FaceOf(faceName);
    // The face field has a fixed size; snprintf cuts a longer name and still ends it with a null.
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", face.c_str());
    win::HFONT handle = win::CreateFontIndirect(&font);
    if (fm != nullptr) {
        win::TEXTMETRIC metrics{};
        win::HGDIOBJ old = win::SelectObject(measure_, handle);
        win::GetTextMetrics(measure_, &metrics);
        win::SIZE x{};
        win::GetTextExtentPoint32(measure_, "x", 1, &x);
        // The font must not stay selected in measure_, since delete_font may later delete it.
        win::SelectObject(measure_, old);
        fm->ascent = metrics.tmAscent;
        fm->descent = metrics.tmDescent;
        fm->height = metrics.tmHeight;
        // Taken as half the ascent, so an ascent of 14 gives 7; the minimum of 1 keeps lengths in
        // ex from vanishing.
        fm->x_height = std::max(1, static_cast<int>(metrics.tmAscent) / 2);
        // Spaces in underlined or struck-out text have to be drawn, or the line would break
        // between the words.
        fm->draw_spaces = font.lfUnderline != 0 || font.lfStrikeOut != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(handle);
}

void PageContainer::delete_font(litehtml::uint_ptr hFont) {
    if (hFont != 0) win::DeleteObject(FontOf(hFont));
}

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    // The same conversion as in draw_text. If the two differed, measured widths would no longer
    // match what is drawn.
    const std::string shown = win::Latin1OfUtf8(text);
    win::HGDIOBJ old = win::SelectObject(measure_, FontOf(hFont));
    win::SIZE size{};
    win::GetTextExtentPoint32(measure_, shown.data(), static_cast<int>(shown.size()), &size);
    win::SelectObject(measure_, old);
    return size.cx;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    win::HDC dc = DcOf(hdc);
    const std::string shown = win::Latin1OfUtf8(text);
    win::HGDIOBJ old = win::SelectObject(dc, FontOf(hFont));
    win::SetTextColor(dc, ColourOf(color));
    // Keeps the text from painting a filled box over the background already drawn behind it.
    win::SetBkMode(dc, win::TRANSPARENT);
    win::TextOut(dc, pos.x, pos.y, shown.data(), static_cast<int>(shown.size()));
    win::SelectObject(dc, old);
}

// Points to pixels at 96 per inch: 12 gives 16. The product is formed first, and the division then
// drops the fraction, so 10 gives 13.
int PageContainer::pt_to_px(int pt) const { return pt * 96 / 72; }
int PageContainer::get_default_font_size() const { return 16; }
const litehtml::tchar_t* PageContainer::get_default_font_name() const { return "Times New Roman"; }

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    win::HDC dc = DcOf(hdc);
    const litehtml::position& p = marker.pos;
    const win::COLORREF colour = ColourOf(marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle: {
            win::HPEN pen = win::CreatePen(0, 1, colour);
            win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
            // The null brush leaves the inside of the circle open. It is a stock object, so unlike
            // the pen it is not deleted.
            win::HGDIOBJ oldBrush = win::SelectObject(dc, win::GetStockObject(win::NULL_BRUSH));
            win::Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
            win::SelectObject(dc, oldBrush);
            win::SelectObject(dc, oldPen);
            win::DeleteObject(pen);
            break;
        }
        case litehtml::list_style_type_disc: {
            win::HBRUSH brush = win::CreateSolidBrush(colour);
            // Ellipse draws its outline with the current pen, so the pen needs the marker's colour
            // too.
            win::HPEN pen = win::CreatePen(0, 1, colour);
            win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
            win::HGDIOBJ oldBrush = win::SelectObject(dc, brush);
            win::Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
            win::SelectObject(dc, oldBrush);
            win::SelectObject(dc, oldPen);
            win::DeleteObject(brush);
            win::DeleteObject(pen);
            break;
        }
        case litehtml::list_style_type_none:
            break;
        // Any other marker type is drawn as a filled box.
        default:
            Fill(dc, p.x, p.y, p.width, p.height, colour);
            break;
    }
}

const images::Image* PageContainer::ImageOf(const char* src, const char* baseurl) {
    if (src == nullptr || *src == 0) return nullptr;
    // A picture named in a style sheet comes with that sheet's address as its base; without one,
    // the page's base applies.
    const std::string base = baseurl != nullptr && *baseurl != 0 ? std::string(baseurl) : base_;
    return images_.Get(ResolveAddress(base, src));
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    // The result is dropped; the call only asks for the picture early, under the same resolved
    // address that sizing and drawing use later.
    ImageOf(src, baseurl);
}

void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    const images::Image* image = ImageOf(src, baseurl);
    // A picture that is not available counts as 0 by 0.
    sz.width = image != nullptr ? image->info.width : 0;
    sz.height = image != nullptr ? image->info.height : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    win::HDC dc = DcOf(hdc);
    const litehtml::position& box = bg.clip_box;
    const int saved = win::SaveDC(dc);
    // Tiles may start outside the box and run past it; the clip cuts them off, and RestoreDC at
    // the end removes it again.
    win::IntersectClipRect(dc, box.x, box.y, box.x + box.width, box.y + box.height);
    if (bg.color.alpha > 0) Fill(dc, box.x, box.y, box.width, box.height, ColourOf(bg.color));
    const images::Image* image = bg.image.empty() ? nullptr : ImageOf(bg.image.c_str(), bg.baseurl.c_str());
    // The sizes must be positive, because the loops below step by them and would not end with 0.
    if (image != nullptr && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const int w = bg.image_size.width;
        const int h = bg.image_size.height;
        const bool repeatX =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY =
            bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        int startX = bg.position_x;
        int startY = bg.position_y;
        // Moves the start back by whole tiles until it is at or before the box's edge: with a box
        // at 0 and tiles of 20, a start of 30 goes to 10 and then to -10.
        if (repeatX)
            while (startX > box.x) startX -= w;
        if (repeatY)
            while (startY > box.y) startY -= h;
        // Without repetition the end lies one past the start, so the loop runs exactly once
        // whatever the tile's size.
        const int endX = repeatX ? box.x + box.width : startX + 1;
        const int endY = repeatY ? box.y + box.height : startY + 1;
        for (int y = startY; y < endY; y += h)
            for (int x = startX; x < endX; x += w) PageImages::Draw(dc, *image, x, y, w, h);
    }
    win::RestoreDC(dc, saved);
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    win::HDC dc = DcOf(hdc);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    const litehtml::position& p = draw_pos;
    // Each border is a solid strip inside draw_pos. The left and right strips are drawn after the
    // top and bottom ones and cover them at the corners.
    if (visible(borders.top)) Fill(dc, p.x, p.y, p.width, borders.top.width, ColourOf(borders.top.color));
    if (visible(borders.bottom))
        Fill(dc, p.x, p.y + p.height - borders.bottom.width, p.width, borders.bottom.width,
             ColourOf(borders.bottom.color));
    if (visible(borders.left)) Fill(dc, p.x, p.y, borders.left.width, p.height, ColourOf(borders.left.color));
    if (visible(borders.right))
        Fill(dc, p.x + p.width - borders.right.width, p.y, borders.right.width, p.height,
             ColourOf(borders.right.color));
}

void PageContainer::set_caption(const litehtml::tchar_t* caption) { title_ = caption != nullptr ? caption : ""; }

void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // Resolved against the page's own address and not the current base, so a relative base such as
    // "img/" means a folder beside the page. An empty one leaves base_ as it is.
    if (base_url != nullptr && *base_url != 0) base_ = ResolveAddress(address_, base_url);
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    if (url == nullptr || onLink_ == nullptr) return;
    // Runs inside litehtml's mouse handling, so the handler must not destroy the document at once;
    // the view's handler only posts a request.
    onLink_(ResolveAddress(base_, url));
}

void PageContainer::set_cursor(const litehtml::tchar_t*) {}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase) {
        // toupper is defined only for unsigned char values and EOF; a plain char above 127 may be
        // negative, hence the cast.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_lowercase) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    text.clear();
    // baseurl works both ways: on entry it is the base the sheet's address is relative to, on
    // return the sheet's own address, so that addresses inside the sheet resolve against the sheet
    // and not the page.
    const std::string address = ResolveAddress(baseurl.empty() ? base_ : baseurl, url);
    std::string path;
    std::string reason;
    if (!FileAddressToPath(address, &path)) return;  // nothing is fetched from the network
    // A failed read can leave a buffer of zero bytes behind, so the text is cleared and the page
    // goes on without this sheet.
    if (!ReadLocalFile(path, kMaxStyleSheetBytes, &text, &reason)) text.clear();
    baseurl = address;
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    if (clipDc_ == nullptr) return;
    // Each clip saves the state first, so nested clips narrow one another and del_clip can undo
    // them one at a time. The corner radiuses are ignored and the clip is a plain rectangle.
    win::SaveDC(clipDc_);
    win::IntersectClipRect(clipDc_, pos.x, pos.y, pos.x + pos.width, pos.y + pos.height);
    ++clipDepth_;
}

void PageContainer::del_clip() {
    // The depth test keeps an unmatched call from restoring a state that some other code has
    // saved.
    if (clipDc_ == nullptr || clipDepth_ == 0) return;
    // -1 restores the most recently saved state, so clips must be removed in the reverse order of
    // setting them.
    win::RestoreDC(clipDc_, -1);
    --clipDepth_;
}

void PageContainer::get_client_rect(litehtml::position& client) const { client = {0, 0, width_, height_}; }

std::shared_ptr<litehtml::element> PageContainer::create_element(const litehtml::tchar_t* tag_name,
                                                                 const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>& doc) {
    // The body takes its margin attributes; litehtml makes every other element itself.
    if (tag_name != nullptr && std::strcmp(tag_name, "body") == 0) return MakeBodyElement(doc);
    return nullptr;
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // Width and height are the view's own, so media queries on them follow the window, while the
    // device size is a fixed 1920 by 1080 whatever the real screen is.
    media.width = width_;
    media.height = height_;
    media.device_width = 1920;
    media.device_height = 1080;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

}  // namespace orv::platform::html
