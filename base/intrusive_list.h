#pragma once

namespace orv {

// The link that a record embeds to sit in one per-kind list.
struct ListNode {
    void* owner = nullptr;  // the record this node stands for
    ListNode* next = nullptr;
    ListNode* prev = nullptr;

    template <class T>
    T* OwnerAs() const {
        return static_cast<T*>(owner);
    }
};

// A list head: first and last node, both null when the list is empty. Lists carry no lock.
struct IntrusiveList {
    ListNode* first = nullptr;
    ListNode* last = nullptr;
};

// Appends a node at the end, so that a list keeps the order of creation. Inline: the queues of
// moved entities append every moved body and its ancestors on every step.
inline void AppendListNode(IntrusiveList& list, ListNode& node, void* owner) {
    node.owner = owner;
    node.next = nullptr;
    node.prev = list.last;
    if (list.last) list.last->next = &node;
    list.last = &node;
    if (!list.first) list.first = &node;
}

// Puts a node into the list right before `before`, or right after `after`. With no neighbour the
// node goes where that leaves it: before nothing is the end, after nothing the front.
void InsertListNodeBefore(IntrusiveList& list, ListNode& node, void* owner, ListNode* before);
void InsertListNodeAfter(IntrusiveList& list, ListNode& node, void* owner, ListNode* after);

// Takes a node out of a list and, when freeNode is set, deletes it (the node must then come from
// new). The node's owner is kept. Unlinking a node that is in no list changes nothing, so a record
// may be unlinked twice; membership in this particular list is not checked.
void UnlinkListNode(IntrusiveList& list, ListNode* node, bool freeNode);

// Takes the first node out of a list and returns it, or null when the list is empty: what
// UnlinkListNode does for the first node, inline, for the queues that are drained front first on
// every tick.
inline ListNode* TakeFirstListNode(IntrusiveList& list) {
    ListNode* first = list.first;
    if (first == nullptr) return nullptr;
    list.first = first->next;
    if (first->next != nullptr)
        first->next->prev = nullptr;
    else
        list.last = nullptr;
    first->next = nullptr;
    return first;
}

}  // namespace orv
