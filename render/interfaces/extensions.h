#pragma once
// Extension identifiers, asked of a render factory or device with HasExtension and GetExtension, and
// a typed way to ask for one.
#include <cstdint>

namespace orv::render {

inline constexpr std::int32_t kExtensionLegacyPipeline = 4096;  // Axe::LegacyPipeline, of a device
inline constexpr std::int32_t kExtensionQueryFactory = 4099;    // Axe::QueryFactory, of a factory
inline constexpr std::int32_t kExtensionAssetFactory = 4100;    // Axe::AssetFactory, of either
inline constexpr std::int32_t kExtensionNativeD3D9 = 16384;     // Axe::NativeD3D9Marker, of a factory

namespace Axe {

// The native Direct3D 9 access extension: an empty object whose presence tells callers that the
// native pass-through routines of the Direct3D 9 back-end are valid.
class NativeD3D9Marker {
 public:
    static constexpr std::int32_t kExtensionId = kExtensionNativeD3D9;
    virtual ~NativeD3D9Marker() = default;
};

}  // namespace Axe

// GetExtension answers an extension object as an untyped pointer: the object converted from a
// pointer to its extension interface (the class whose kExtensionId was asked for). This converts it
// back; null when the owner does not offer the extension.
template <class Extension, class Owner>
Extension* GetExtensionAs(Owner& owner) {
    return static_cast<Extension*>(owner.GetExtension(Extension::kExtensionId));
}

}  // namespace orv::render
