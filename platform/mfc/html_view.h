#pragma once
// The class library's HTML view: a window object over the HTML view control (platform/html), with
// the browser's navigation calls. Navigations complete when the pump hands the view its own
// message; OnNavigateComplete2 and OnTitleChange tell a derived class about them.
#include <string>

#include "platform/html/html_view.h"
#include "platform/mfc/wnd.h"

namespace orv::platform::mfc {

class CHtmlView : public CWnd, private platform::html::HtmlViewListener {
 public:
    // Creates the view control as a child of `parent` (which may be null) over the rectangle.
    bool Create(const char* windowName, platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent,
                platform::win::UINT id);

    // Navigates to an address; the flags, target frame, headers and post data of the class library's
    // call are not taken (there is one frame and nothing is posted).
    platform::html::HRESULT Navigate2(const char* address);
    platform::html::HRESULT GoBack();
    platform::html::HRESULT GoForward();
    platform::html::HRESULT GoHome();
    platform::html::HRESULT GoSearch();
    platform::html::HRESULT Refresh();
    platform::html::HRESULT Stop();
    // The page shown: its title and address; empty before any page and without a view.
    std::string GetLocationName() const;
    std::string GetLocationURL() const;

    // The factory of the page's embedded objects' windows.
    void SetEmbedFactory(platform::html::EmbedFactory factory);
    // The control, or null before Create and after the window is gone.
    platform::html::HtmlView* View() const;

    // What a derived class hears: a completed navigation and a new title.
    virtual void OnNavigateComplete2(const std::string& address) { (void)address; }
    // (It also answers the control's own title notice.)
    void OnTitleChange(const std::string& title) override { (void)title; }

 private:
    void OnNavigateComplete(const std::string& address) override { OnNavigateComplete2(address); }
};

}  // namespace orv::platform::mfc
