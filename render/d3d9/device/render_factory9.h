#pragma once
// The Direct3D 9 render factory: it loads D3DX and "d3d9.dll" by name, creates the process-wide
// Direct3D object, and keeps the display modes of up to 20 adapters.
#include <array>
#include <cstdint>
#include <vector>

#include "render/interfaces/extensions.h"
#include "render/interfaces/render_factory.h"

namespace orv::render::d3d9 {
namespace Kxi {
class QueryFactory9;
class AssetFactory9;
}  // namespace Kxi
namespace Kx {

inline constexpr std::uint32_t kMaxAdapters = 20;

class RenderFactory9 final : public virtual Ax::RenderFactory {
 public:
    RenderFactory9() = default;
    RenderFactory9(const RenderFactory9&) = delete;
    RenderFactory9& operator=(const RenderFactory9&) = delete;
    ~RenderFactory9() override;

    bool Initialize() override;
    void Shutdown() override;
    bool HasExtension(std::int32_t id) override;
    void* GetExtension(std::int32_t id) override;
    Ax::RenderDevice* CreateDevice() override;
    std::int32_t ToNativeFormat(std::int32_t engineFormat) override;
    const char* GetApiName() override;
    float GetApiVersion() override;
    std::uint32_t GetAdapterCount() override;
    bool SelectAdapter(std::uint32_t index) override;
    const char* GetAdapterName() override;
    std::uint32_t GetOutputCount() override;
    bool SelectOutput(std::uint32_t index) override;
    const std::vector<DisplayModeEntry>& GetDisplayModes() override;

 private:
    void EnumerateModes();

    std::uint32_t adapterCount_ = 0;
    std::array<std::vector<DisplayModeEntry>, kMaxAdapters> modes_;
    Kxi::QueryFactory9* queryFactory_ = nullptr;
    Kxi::AssetFactory9* assetFactory_ = nullptr;
    Axe::NativeD3D9Marker* nativeMarker_ = nullptr;
};

}  // namespace Kx
}  // namespace orv::render::d3d9
