// The HTML view against litehtml alone, in one run: a 200 KB local page read, laid out and painted
// into an 800 x 600 view (navigation completed in the pump, then the paint) against litehtml's own
// parse and layout of the same text at 800 pixels with a container that measures every character
// as 8 pixels and paints nothing. The ratio is the price of our fonts, text measuring, file reading
// and painting.
//
// The page is written before timing starts. The repetitions run interleaved
// (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>
#include <litehtml.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/summary_lines.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_view.h"
#include "platform/html/page_loading.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window.h"

namespace {

namespace win = orv::platform::win;
namespace html = orv::platform::html;

// The initialiser runs before main, so the line is registered before a benchmark starts. The two
// names must stay equal to the benchmark functions below. The last value is 0.0, as in the desktop
// presenting benchmark for its lines without a goal.
const bool kRatio = orv::bench::AddRatioLine(
    {"view (read, lay out, paint) / litehtml layout", "HtmlPage_View", "HtmlPage_LitehtmlLayoutOnly", 0.0});

// About 200 KB of headings, paragraphs with inline styles and links, lists, tables and coloured blocks.
const std::string& PageText() {
    // Built once, on the first call, and then shared, so both benchmarks work on identical text.
    // Each of them calls this before its timed loop, which keeps the string building out of the
    // measurement.
    static const std::string text = [] {
        std::string page =
            "<html><head><title>Bench</title><style>body{font-family:Arial;margin:8px} .n{color:#336699} "
            "td{border:1px solid #999;padding:2px} .box{background:#ffeecc;border:2px solid #cc8800;margin:4px}"
            "</style></head><body>";
        // The size is tested before a section is added, so the text stops at the first section
        // that reaches 204,800 bytes and ends slightly above that, plus the closing tags.
        for (int i = 0; page.size() < 200 * 1024; ++i) {
            const std::string n = std::to_string(i);
            // The number makes each section's text and anchor distinct: in section 7 the link
            // points to #s7, which is the id of the coloured block at the end of the same section.
            page += "<h2>Section " + n + "</h2><p class=\"n\">Paragraph " + n +
                    " has <b>bold</b>, <i>italic</i> and <a href=\"#s" + n +
                    "\">a link</a> among plain words that wrap at the width of the view, as running text does "
                    "on every page.</p><ul><li>first item</li><li>second item " +
                    n + "</li></ul><table><tr><td>" + n + "</td><td>cell</td><td>another cell</td></tr></table>" +
                    "<div class=\"box\" id=\"s" + n + "\">block " + n + "</div>";
        }
        return page + "</body></html>";
    }();
    return text;
}

// The process id in the file name keeps two runs at the same time from writing over each other's
// page.
const std::string& PagePath() {
    static const std::string path = [] {
        const std::string made =
            (std::filesystem::temp_directory_path() / ("orv_html_bench_" + std::to_string(getpid()) + ".html"))
                .string();
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the path is handed to a caller.
        std::ofstream(made, std::ios::binary) << PageText();
        std::atexit([] { std::filesystem::remove(PagePath()); });
        return made;
    }();
    return path;
}

// A container that measures every character as 8 pixels wide and paints nothing.
class NullContainer : public litehtml::document_container {
 public:
    // Metrics are plain fractions of the size, in integer arithmetic: size 16 gives ascent 12,
    // descent 3, height 16 and x-height 8. Family, weight and style are ignored, and every font
    // shares the handle 1, so there is nothing for delete_font to release.
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
                                   litehtml::font_metrics* fm) override {
        if (fm != nullptr) {
            fm->ascent = size * 4 / 5;
            fm->descent = size / 5;
            fm->height = size;
            fm->x_height = size / 2;
        }
        return 1;
    }
    void delete_font(litehtml::uint_ptr) override {}
    // strlen counts bytes, which equals characters here because the page is pure ASCII; "cell"
    // measures 32 pixels. The font handle is ignored, so a heading's letters are as wide as those
    // of running text.
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr) override {
        return static_cast<int>(std::strlen(text)) * 8;
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                   const litehtml::position&) override {}
    // Points to pixels at 96 dots per inch, the resolution reported in get_media_features. The
    // division truncates: 12 points give 16 pixels, 10 points give 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Times New Roman"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    // The page has no images, so a zero size takes nothing away from its layout.
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
        sz.width = sz.height = 0;
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    // The page's styles are in its own style block and it links no sheets, so there is nothing to
    // import.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    // The same 800 x 600 area as the view's window in HtmlPage_View; keep the two equal, along
    // with the width given to render and the media sizes below.
    void get_client_rect(litehtml::position& client) const override { client = {0, 0, 800, 600}; }
    // Null tells litehtml to build its own element for the tag.
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = 800;
        media.height = media.device_height = 600;
        media.color = 8;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }
};

void HtmlPage_LitehtmlLayoutOnly(benchmark::State& state) {
    const std::string& text = PageText();
    NullContainer container;
    for (auto _ : state) {
        // A new document each time, so parsing is measured as well as layout. It is destroyed
        // within the iteration and calls back into the container for its fonts, which is why the
        // container is declared outside the loop and outlives it.
        litehtml::document::ptr document =
            litehtml::document::createFromUTF8(text.c_str(), &container, &html::PageContext());
        benchmark::DoNotOptimize(document->render(800));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(HtmlPage_LitehtmlLayoutOnly)->Unit(benchmark::kMillisecond);

void HtmlPage_View(benchmark::State& state) {
    if (!html::RegisterHtmlViewClass()) {
        state.SkipWithError("the view's class cannot be registered");
        return;
    }
    // The window has to be visible, since a hidden one would get no paint and the loop would leave
    // painting out of the measurement.
    const win::HWND hwnd = win::CreateWindowEx(0, html::kHtmlViewClass, "", win::WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                               nullptr, nullptr, nullptr);
    html::HtmlView* view = html::FindHtmlView(hwnd);
    // Calling PagePath here writes the file before the loop, so the iterations time reading the
    // page and not writing it.
    const std::string address = html::PathToFileAddress(PagePath());
    for (auto _ : state) {
        // The order matters: the pump has to finish the navigation before UpdateWindow, which
        // paints at once what is still invalid. Without that call, painting could fall outside the
        // iteration that loaded the page.
        view->Navigate(address);
        win::PumpPendingMessages();
        win::UpdateWindow(hwnd);
    }
    // A navigation that ended elsewhere would give a meaningless time, so the result is reported
    // as an error. The view is read here, before its window is destroyed.
    if (view->LocationURL() != address) state.SkipWithError("the page was not shown");
    // The same byte count per iteration as in the litehtml benchmark, so the two throughput
    // figures can be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PageText().size()));
    win::DestroyWindow(hwnd);
}
BENCHMARK(HtmlPage_View)->Unit(benchmark::kMillisecond);

}  // namespace
