#pragma once
// The handles an effect view gives out: the address of a record {kind, index, owner} that the view
// keeps until it goes, one record per object, so that looking the same object up twice gives the
// same handle. A handle is checked against the view's own records before it is read, so a foreign,
// stale or null handle is refused without being touched.
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace orv::platform::effects {

template <class Kind>
class EffectHandles {
 public:
    struct Record {
        Kind kind;
        std::size_t index;  // the object's index among its kind (in its owner, for annotations and passes)
        std::size_t owner;  // a pass's technique; an annotation's object as a position (see PositionOf)
    };

    const void* HandleOf(Kind kind, std::size_t index, std::size_t owner = 0) const {
        for (const auto& r : records_) {
            if (r->kind == kind && r->index == index && r->owner == owner) return r.get();
        }
        records_.push_back(std::make_unique<Record>(Record{kind, index, owner}));
        known_.insert(records_.back().get());
        return records_.back().get();
    }
    // The record of one of this view's handles; null for any other. Records stay until the view
    // goes, so the last handle found is still one of them: a draw that sets the same parameter
    // again finds it without the set's lookup.
    const Record* Find(const void* handle) const {
        if (handle == nullptr) return nullptr;
        if (handle != lastFound_) {
            if (known_.count(handle) == 0) return nullptr;
            lastFound_ = handle;
        }
        return static_cast<const Record*>(handle);
    }
    const Record* Find(const void* handle, Kind kind) const {
        const Record* r = Find(handle);
        return r != nullptr && r->kind == kind ? r : nullptr;
    }
    // A record's position, and the record at a position (an annotation's owner is kept so).
    std::size_t PositionOf(const Record* record) const {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (records_[i].get() == record) return i;
        }
        return records_.size();
    }
    const Record& At(std::size_t position) const { return *records_[position]; }

 private:
    mutable std::vector<std::unique_ptr<Record>> records_;
    mutable std::unordered_set<const void*> known_;
    mutable const void* lastFound_ = nullptr;
};

}  // namespace orv::platform::effects
