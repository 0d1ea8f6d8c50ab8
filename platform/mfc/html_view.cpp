/*
 * Wraps the HTML view control as a window object and forwards navigation calls to it. The control
 * is looked up from the window handle on each call and not stored, so without a window the
 * navigation calls answer E_FAIL and the location getters an empty string.
 */
#include "platform/mfc/html_view.h"

namespace orv::platform::mfc {

namespace html = platform::html;

bool CHtmlView::Create(const char* windowName, platform::win::DWORD style, const platform::win::RECT& rect,
                       CWnd* parent, platform::win::UINT id) {
    (void)windowName;
    // The class has to be registered before a window of it can be created.
    if (!html::RegisterHtmlViewClass()) return false;
    if (!CreateSystemControl(html::kHtmlViewClass, style, rect, parent, id)) return false;
    // From here on the control reports completed navigations and new titles to this object.
    if (html::HtmlView* view = View()) view->SetListener(this);
    return true;
}

html::HtmlView* CHtmlView::View() const { return m_hWnd != nullptr ? html::FindHtmlView(m_hWnd) : nullptr; }

// A null address is passed on as an empty string.
html::HRESULT CHtmlView::Navigate2(const char* address) {
    html::HtmlView* view = View();
    return view != nullptr ? view->Navigate(address != nullptr ? address : "") : html::E_FAIL;
}
html::HRESULT CHtmlView::GoBack() {
    html::HtmlView* view = View();
    return view != nullptr ? view->GoBack() : html::E_FAIL;
}
html::HRESULT CHtmlView::GoForward() {
    html::HtmlView* view = View();
    return view != nullptr ? view->GoForward() : html::E_FAIL;
}
html::HRESULT CHtmlView::GoHome() {
    html::HtmlView* view = View();
    return view != nullptr ? view->GoHome() : html::E_FAIL;
}
html::HRESULT CHtmlView::GoSearch() {
    html::HtmlView* view = View();
    return view != nullptr ? view->GoSearch() : html::E_FAIL;
}
html::HRESULT CHtmlView::Refresh() {
    html::HtmlView* view = View();
    return view != nullptr ? view->Refresh() : html::E_FAIL;
}
html::HRESULT CHtmlView::Stop() {
    html::HtmlView* view = View();
    return view != nullptr ? view->Stop() : html::E_FAIL;
}
std::string CHtmlView::GetLocationName() const {
    html::HtmlView* view = View();
    return view != nullptr ? view->LocationName() : std::string();
}
std::string CHtmlView::GetLocationURL() const {
    html::HtmlView* view = View();
    return view != nullptr ? view->LocationURL() : std::string();
}
// Without a view the factory is dropped, not kept for later, so call this after Create.
void CHtmlView::SetEmbedFactory(html::EmbedFactory factory) {
    if (html::HtmlView* view = View()) view->SetEmbedFactory(std::move(factory));
}

}  // namespace orv::platform::mfc
