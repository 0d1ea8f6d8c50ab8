#pragma once
// What litehtml asks of the view while it lays a page out and paints it: fonts and text through
// the software canvas (FreeType; text is shown as Latin-1, other characters as '?'), colours,
// borders, backgrounds and pictures on a memory device context, style sheets from local files, the
// page's title and link clicks. Nothing is read but local files.
#include <litehtml.h>

#include <functional>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/html/page_images.h"

namespace orv::platform::html {

class PageContainer final : public litehtml::document_container {
 public:
    PageContainer();
    ~PageContainer();
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    // The page's address (links and style sheets resolve against it) and the client size that
    // layout and media queries see.
    void SetPage(const std::string& address) {
        address_ = address;
        base_ = address;
        title_.clear();
    }
    void SetClientSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // The device context that clips set while a page paints apply to.
    void SetTarget(platform::win::HDC dc) { clipDc_ = dc; }
    // Called with the target address of a clicked link (resolved against the page).
    void SetLinkHandler(std::function<void(const std::string&)> handler) { onLink_ = std::move(handler); }

    const std::string& Title() const { return title_; }
    const std::string& Base() const { return base_; }
    PageImages& Images() { return images_; }

    // litehtml's interface.
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
    const images::Image* ImageOf(const char* src, const char* baseurl);

    platform::win::HDC measure_ = nullptr;  // a memory device context for text metrics
    std::string address_;
    std::string base_;
    std::string title_;
    int width_ = 0;
    int height_ = 0;
    std::function<void(const std::string&)> onLink_;
    PageImages images_;
    int clipDepth_ = 0;
    platform::win::HDC clipDc_ = nullptr;
};

// Reads a local file of at most `limit` bytes; false when it cannot be read or is larger.
bool ReadLocalFile(const std::string& path, std::size_t limit, std::string* text, std::string* reason);

}  // namespace orv::platform::html
