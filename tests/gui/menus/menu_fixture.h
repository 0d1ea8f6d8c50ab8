#pragma once
// The fixture of the menu tests: the window fixture with the validating command entries, a fresh
// GUI ID table, no queued popup choices, and every menu left freed afterwards.
#include <cstdint>
#include <string>

#include "base/engine_memory.h"
#include "gui/menus/menu_item.h"
#include "gui/windows/core/gui_ids.h"
#include "host/binding/live_records.h"
#include "platform/win/menus/menu.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::test {

class MenuFixture : public WindowCommandFixture {
 protected:
    void SetUp() override {
        WindowCommandFixture::SetUp();
        gui::InitGuiIdTable();
        gui::SetMenuCreationXP(false);
        for (int& image : images)
            host::RegisterLiveRecord(reinterpret_cast<std::uintptr_t>(&image), host::HandleType::Image);
    }
    void TearDown() override {
        for (int& image : images)
            host::UnregisterLiveRecord(reinterpret_cast<std::uintptr_t>(&image), host::HandleType::Image);
        platform::win::ClearMenuChoices();
        gui::FreeAllMenus();
        EXPECT_EQ(gui::MenuCount(), 0u);
        WindowCommandFixture::TearDown();
        gui::FreeGuiIdTable();
        gui::SetMenuCreationXP(false);
    }
    // Two addresses that pass as window images (what they hold is up to the test's engine).
    int images[2] = {};
    std::uintptr_t ImageHandle(int index) { return reinterpret_cast<std::uintptr_t>(&images[index]); }
    void* ImageAt(int index) { return &images[index]; }

    static gui::MenuItem* Item(std::uintptr_t handle) { return reinterpret_cast<gui::MenuItem*>(handle); }
    // The item's text as GetMenuItemText gives it; "<unchanged>" when it writes nothing, "<null>"
    // for a null text.
    std::string TextOf(std::uintptr_t item) {
        char unchanged[] = "<unchanged>";
        char* text = unchanged;
        cmd.GetMenuItemText(&text, item);
        if (text == unchanged) return unchanged;
        if (text == nullptr) return "<null>";
        std::string copy = text;
        FreeEngineMemory(text);
        return copy;
    }
};

}  // namespace orv::test
