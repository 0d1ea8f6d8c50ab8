#pragma once
// The items of a list box or a drop list: texts with a data value each, in the order they were
// placed, and the one selected item. The list box and combo box messages answer from it with the
// controls' error value (-1) for an index with no item.
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win {

class ItemList {
 public:
    struct Item {
        std::string text;
        LONG_PTR data = 0;
    };
    static constexpr LRESULT kError = -1;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Has(WPARAM index) const { return static_cast<std::size_t>(index) < items_.size(); }
    // Appends; returns the new index.
    LRESULT Add(const char* text);
    // At the index (-1 appends); past the end: the error value. Returns the new index; the
    // selection moves with its item.
    LRESULT Insert(WPARAM index, const char* text);
    // Returns the count left, or the error value; the selected item's removal clears the selection.
    LRESULT Delete(WPARAM index);
    void Reset();
    LRESULT TextLength(WPARAM index) const;
    // Copies the text and its zero; returns its length or the error value.
    LRESULT CopyText(WPARAM index, char* buffer) const;
    LRESULT Data(WPARAM index) const;
    LRESULT SetData(WPARAM index, LONG_PTR data);
    const Item& At(int index) const { return items_[static_cast<std::size_t>(index)]; }

    int selected = -1;

 private:
    std::vector<Item> items_;
};

}  // namespace orv::platform::win
