#pragma once
// The reference count every object of the model library carries.
#include <atomic>
#include <cstdint>

namespace orv::platform::d3dx9 {

template <class Interface>
class RefCounted : public Interface {
 public:
    std::uint32_t AddRef() override { return ++references_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

 private:
    std::atomic<std::uint32_t> references_{1};
};

}  // namespace orv::platform::d3dx9
