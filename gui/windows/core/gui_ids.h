#pragma once
// The table of GUI object IDs: the IDs through which control notifications and menu commands find
// their objects. Slot s carries ID s + 20000; the table starts with 50 free slots and grows by 50.
#include <cstdint>

namespace orv::gui {

inline constexpr std::int32_t kFirstGuiId = 20000;
// The last ID: IDs travel in 16 bits (the low word of WM_COMMAND's wParam).
inline constexpr std::int32_t kLastGuiId = 65535;
inline constexpr std::uint32_t kGuiIdGrowth = 50;

// What an ID stands for. Kind 1 is a menu item; the gadget kinds follow the gadgets' creators.
enum class GuiIdKind : std::int32_t {
    Empty = 0,
    MenuItem = 1,
    Edit = 2,
    ProgressBar = 3,
    Slider = 4,
    StatusBar = 5,
    ToolBar = 6,
    Button = 8,
    Browser = 9,
    Splitter = 10,
    Tree = 11,
    Spinner = 12,
    Tab = 13,
    ScrollBar = 14,
    DropBox = 15,
    ListBox = 16,
    FlashView = 18,
};

struct GuiIdEntry {
    GuiIdKind kind = GuiIdKind::Empty;
    void* object = nullptr;
};

// Makes the table with 50 free slots; without memory the table stays absent and every allocation
// gives 0.
void InitGuiIdTable();
// Deletes every entry still present and the table.
void FreeGuiIdTable();

// Takes the lowest free slot, growing the table by 50 when none is free (never past the slot of
// kLastGuiId), stores a new empty entry there and returns its ID; 0 when there is no table, it
// cannot grow, or every ID up to kLastGuiId is taken.
std::int32_t AllocateGuiId();
// The entry of an ID; null below 20000, beyond the table or for a free slot.
GuiIdEntry* LookupGuiId(std::int32_t id);
// Deletes the entry and frees the slot; IDs outside the table are ignored.
void FreeGuiId(std::int32_t id);

// The number of slots (tests).
std::uint32_t GuiIdSlotCount();

}  // namespace orv::gui
