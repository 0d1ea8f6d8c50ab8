/*
 * Inserts and unlinks nodes of a doubly linked list by rewriting the neighbours' links, or the
 * list's ends where a neighbour is missing. InsertListNodeAfter goes through InsertListNodeBefore,
 * which leaves the end case to AppendListNode.
 */
#include "base/intrusive_list.h"

namespace orv {

void InsertListNodeBefore(IntrusiveList& list, ListNode& node, void* owner, ListNode* before) {
    if (before == nullptr) {
        AppendListNode(list, node, owner);
        return;
    }
    node.owner = owner;
    node.next = before;
    node.prev = before->prev;
    if (before->prev)
        before->prev->next = &node;
    else
        list.first = &node;
    // Comes last, since the lines above still read the old before->prev.
    before->prev = &node;
}

void InsertListNodeAfter(IntrusiveList& list, ListNode& node, void* owner, ListNode* after) {
    // After `after` is before its successor; after nothing is before the first node.
    InsertListNodeBefore(list, node, owner, after != nullptr ? after->next : list.first);
}

void UnlinkListNode(IntrusiveList& list, ListNode* node, bool freeNode) {
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    // The ends take over the node's links, so they are set before those are cleared.
    if (list.last == node) list.last = node->prev;
    if (list.first == node) list.first = node->next;
    node->next = nullptr;
    node->prev = nullptr;
    if (freeNode) delete node;
}

}  // namespace orv
