#pragma once
// The edit gadget: a rich edit control in a host window of its own. Every change of its text runs
// the change handling: the auto-format pass (rules and legal characters), then the program's
// modify callback with (host, 0), then the stored line count follows the control.
#include <cstdint>
#include <memory>

#include "base/intrusive_list.h"
#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "gui/menus/menu_item.h"
#include "platform/mfc/controls.h"

namespace orv::gui {

struct CQuonFont;

// The program's function called after each handled change, with the host and 0.
using EditModifyCallback = void (*)(std::uintptr_t host, std::int32_t zero);

// Style word bits.
inline constexpr std::uint16_t kEditMultiLine = 0x1;
inline constexpr std::uint16_t kEditWordWrap = 0x2;
inline constexpr std::uint16_t kEditPassword = 0x4;
inline constexpr std::uint16_t kEditReadOnly = 0x8;
inline constexpr std::uint16_t kEditIntegerChars = 0x40;
inline constexpr std::uint16_t kEditDecimalChars = 0x80;
inline constexpr std::uint16_t kEditIdentifierChars = 0x100;
inline constexpr std::uint16_t kEditNoVerticalBar = 0x200;
inline constexpr std::uint16_t kEditNoHorizontalBar = 0x400;

// A rule: every occurrence of its word is shown in its font (one of the edit's cached fonts).
struct AutoFormatRule {
    ListNode<AutoFormatRule> node;
    char* text = nullptr;  // owned
    CQuonFont* font = nullptr;
    std::uint16_t flags = 0;  // kRuleIgnoreCase, kRuleReplaceWord
};

// A font the edit made for its rules. The edit holds one use of it, so that a kill by the program
// (which reads it with GetEditAutoFormatFont) waits until the edit is gone.
struct AutoFormatFontEntry {
    ListNode<AutoFormatFontEntry> node;
    CQuonFont* font = nullptr;
};

// A character that may stand in the text; maximum 0 means any number of times.
struct LegalCharEntry {
    ListNode<LegalCharEntry> node;
    std::uint16_t maximum = 0;
    std::uint16_t running = 0;  // used only inside the auto-format pass
    unsigned char character = 0;
};

class CQuonEdit : public HostedControl<platform::mfc::CRichEditCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Edit;
    static constexpr GadgetClass kClass{GadgetKind::Edit, GuiIdKind::Edit};

    CQuonEdit();
    ~CQuonEdit() override;

    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    void OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t item) override;
    // Clicks make the edit the last clicked one and raise the host; a right release shows the
    // popup menu for the host at the cursor.
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;

    // Stays true while the edit lives: a caller that runs program code keeps a copy to learn
    // whether the edit survived it.
    std::shared_ptr<const bool> Alive() const { return alive_; }

    bool busy = false;
    std::uint32_t storedLineCount = 0;
    EditModifyCallback modifyCallback = nullptr;
    std::uint16_t ruleCount = 0;
    std::uint16_t legalCount = 0;
    std::unique_ptr<platform::win::CHARFORMAT> defaultFormat;
    std::uint32_t styleWord = 0;
    MenuEditUse popupMenu;
    IntrusiveList<AutoFormatRule> rules;
    IntrusiveList<LegalCharEntry> legalChars;
    IntrusiveList<AutoFormatFontEntry> fontCache;

 private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The edit a window hosts; null for a window that hosts none (or another kind).
CQuonEdit* GetEditGadget(std::uintptr_t window);

CQuonWnd* CreateEditGadget(const WindowCreationRecord* record);

// The edits that the popup menu, the text search and the last click left in the edit cells; an
// edit clears the cells that name it when it goes.
CQuonEdit*& PopupEditCell();
CQuonEdit*& SearchEditCell();
CQuonEdit*& LastClickedEditCell();
// The popup menu every edit starts with (none until one is set).
MenuItem*& SharedEditPopupMenuCell();

}  // namespace orv::gui
