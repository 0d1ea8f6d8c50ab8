#pragma once
// The render factory: it loads a graphics API, knows its adapters, outputs and display modes, and
// creates empty devices. It is initialised once and kept for the life of the facade.
#include <cstdint>
#include <vector>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/render_device.h"

namespace orv::render::Ax {

class RenderFactory {
 public:
    // Deletes the extension objects it created.
    virtual ~RenderFactory();
    // Loads the API, creates the API object and enumerates adapters and their display modes; true at
    // once when already initialised.
    virtual bool Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual bool HasExtension(std::int32_t id) = 0;
    // The extension object (see GetExtensionAs), created on first request and owned by the factory.
    virtual void* GetExtension(std::int32_t id) = 0;
    // A new, empty device on the selected adapter; the caller owns it.
    virtual RenderDevice* CreateDevice() = 0;
    // The API's native number of an engine format (kNoNativeFormat when unlisted), or a back-end's
    // constant.
    virtual std::int32_t ToNativeFormat(std::int32_t engineFormat) = 0;
    virtual const char* GetApiName() = 0;
    virtual float GetApiVersion() = 0;
    virtual std::uint32_t GetAdapterCount() = 0;
    // Chooses the adapter that CreateDevice, GetAdapterName, GetOutputCount and GetDisplayModes use.
    virtual bool SelectAdapter(std::uint32_t index) = 0;
    virtual const char* GetAdapterName() = 0;
    virtual std::uint32_t GetOutputCount() = 0;
    virtual bool SelectOutput(std::uint32_t index) = 0;
    // The display modes of the selected adapter.
    virtual const std::vector<DisplayModeEntry>& GetDisplayModes() = 0;
};

}  // namespace orv::render::Ax
