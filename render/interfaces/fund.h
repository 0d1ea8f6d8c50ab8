#pragma once
// Owner lists: an object that derives from Ax::Fund<T> links itself into a per-class list kept by
// the object that created it, and unlinks itself when it is deleted, so that the creator can delete
// whatever its users left behind.
#include <cstdint>

#include "base/intrusive_list.h"

namespace orv::render::Ax {

template <class T>
class Fund;

// The list that a creator keeps for one class: a live count, the serial number the next member gets
// (from 1) and the members in order of creation.
template <class T>
class FundList {
 public:
    FundList() = default;
    FundList(const FundList&) = delete;
    FundList& operator=(const FundList&) = delete;
    // A creator that goes away takes its remaining members with it, so no member keeps a pointer to
    // a list that no longer exists.
    ~FundList() { DeleteAll(); }

    std::int32_t LiveCount() const { return liveCount_; }
    std::uint32_t NextSerial() const { return nextSerial_; }
    T* First() const { return list_.first ? Member(list_.first) : nullptr; }
    T* Last() const { return list_.last ? Member(list_.last) : nullptr; }

    // Deletes every member, first to last; each deletion unlinks the member.
    void DeleteAll() {
        while (list_.first) delete list_.first->owner;
    }

 private:
    friend class Fund<T>;
    static T* Member(const ListNode<Fund<T>>* node) { return static_cast<T*>(node->owner); }

    IntrusiveList<Fund<T>> list_;
    std::int32_t liveCount_ = 0;
    std::uint32_t nextSerial_ = 1;
};

// The mixin. T is the most-derived class (class HxBuffer11 : ..., public Ax::Fund<HxBuffer11>).
template <class T>
class Fund {
 public:
    explicit Fund(FundList<T>& list) : list_(&list), serial_(list.nextSerial_++) {
        AppendListNode(list.list_, node_, this);
        ++list.liveCount_;
    }
    Fund(const Fund&) = delete;
    Fund& operator=(const Fund&) = delete;
    virtual ~Fund() {
        UnlinkListNode(list_->list_, &node_, false);
        --list_->liveCount_;
    }

    std::uint32_t FundSerial() const { return serial_; }
    T* NextInFund() const { return node_.next ? FundList<T>::Member(node_.next) : nullptr; }

 private:
    FundList<T>* list_;
    ListNode<Fund<T>> node_;
    std::uint32_t serial_;
};

}  // namespace orv::render::Ax
