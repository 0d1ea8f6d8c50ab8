#pragma once
// The items of a tree view (tree_view.h) and the walks over them: the tree of items by handle, the
// shown rows in display order, and the expanded states. Pure data, no messages; the tree view keeps
// one per control under the window system's mutex. Internal to platform/win.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/controls/tree_view.h"
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

struct TreeNode {
    HTREEITEM parent = nullptr;  // null for a top-level item
    std::vector<HTREEITEM> children;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    int childCount = 0;  // cChildren: non-zero lets the item expand without children
    LPARAM param = 0;
    bool expanded = false;
};

// A shown item: its place in the tree and what the painter needs of its ancestry.
struct TreeRow {
    HTREEITEM item = nullptr;
    int depth = 0;
    bool lastSibling = true;
    // For each ancestor level from the top (depth entries): whether the ancestor at that level has a
    // later sibling, so the line of that level runs through the row.
    std::vector<bool> levelsGoOn;
};

class TreeItems {
 public:
    // A new item under the parent (null or TVI_ROOT: top level) after `after` (TVI_FIRST, TVI_LAST,
    // null, or a sibling); the fields the item's mask names are taken. Null for a parent or sibling
    // that is no item of this tree.
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const TVITEM& item);
    // Deletes the item with its descendants (TVI_ROOT or null: every item); a deleted selection
    // becomes none. False for an item of no tree.
    bool Delete(HTREEITEM item);
    TreeNode* Find(HTREEITEM item);
    const TreeNode* Find(HTREEITEM item) const;
    int Count() const { return static_cast<int>(nodes_.size()); }
    // Whether the item may be expanded: it has children or a non-zero child count.
    bool CanExpand(const TreeNode& node) const { return !node.children.empty() || node.childCount != 0; }
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; true when the state changed. A collapse that hides the
    // selection moves it to the collapsed item.
    bool Expand(HTREEITEM item, WPARAM action);
    // Expands every ancestor of the item.
    void Reveal(HTREEITEM item);
    // The shown items in display order.
    std::vector<TreeRow> Rows() const;
    // The TVGN_* walk from the item (TVGN_ROOT and TVGN_FIRSTVISIBLE ignore it; TVGN_CARET gives the
    // selection); null where it leads nowhere.
    HTREEITEM Walk(HTREEITEM from, WPARAM code) const;
    // The row of the item among the shown rows; -1 when it is not shown.
    int RowOf(HTREEITEM item) const;

    HTREEITEM selected = nullptr;
    int top = 0;  // the first visible row

 private:
    const std::vector<HTREEITEM>& Siblings(HTREEITEM parent) const;
    std::vector<HTREEITEM>& Siblings(HTREEITEM parent);
    void DeleteTree(HTREEITEM item);
    void AddRows(const std::vector<HTREEITEM>& items, int depth, std::vector<bool>& levels,
                 std::vector<TreeRow>& rows) const;

    std::unordered_map<HTREEITEM, TreeNode> nodes_;
    std::vector<HTREEITEM> roots_;
};

}  // namespace orv::platform::win::internal
