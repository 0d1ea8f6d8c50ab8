/*
 * Keeps texts, their data values and the selected index in step. Insert and Delete shift the
 * selection; callers also set it directly and must keep it at -1 or a valid index. Null texts are
 * stored as empty.
 */
#include "platform/win/controls/item_list.h"

#include <cstring>

namespace orv::platform::win {

LRESULT ItemList::Add(const char* text) {
    items_.push_back(Item{text != nullptr ? text : "", 0});
    return Count() - 1;
}

LRESULT ItemList::Insert(WPARAM index, const char* text) {
    // Read as signed so that -1 can mean append; an index equal to the count also appends.
    const auto signedIndex = static_cast<std::intptr_t>(index);
    if (signedIndex == -1) return Add(text);
    if (signedIndex < 0 || signedIndex > Count()) return kError;
    items_.insert(items_.begin() + signedIndex, Item{text != nullptr ? text : "", 0});
    // With item 2 selected, inserting at 1 makes it 3. No selection (-1) stays below any valid
    // index.
    if (selected >= signedIndex) ++selected;
    return signedIndex;
}

LRESULT ItemList::Delete(WPARAM index) {
    if (!Has(index)) return kError;
    const auto at = static_cast<int>(index);
    items_.erase(items_.begin() + at);
    if (selected == at)
        selected = -1;
    else if (selected > at)
        --selected;
    return Count();
}

void ItemList::Reset() {
    items_.clear();
    selected = -1;
}

LRESULT ItemList::TextLength(WPARAM index) const {
    return Has(index) ? static_cast<LRESULT>(items_[index].text.size()) : kError;
}

LRESULT ItemList::CopyText(WPARAM index, char* buffer) const {
    if (!Has(index) || buffer == nullptr) return kError;
    const std::string& text = items_[index].text;
    // The buffer must hold TextLength plus one bytes.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT ItemList::Data(WPARAM index) const { return Has(index) ? items_[index].data : kError; }

LRESULT ItemList::SetData(WPARAM index, LONG_PTR data) {
    if (!Has(index)) return kError;
    items_[index].data = data;
    return 0;
}

}  // namespace orv::platform::win
