// The interfaces' destructors, defined once here so that each interface's virtual table has one home.
#include "render/interfaces/asset_factory.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/queries.h"
#include "render/interfaces/render_factory.h"

namespace orv::render {
namespace Ax {

Object::~Object() = default;
RenderTargetView::~RenderTargetView() = default;
DepthStencilView::~DepthStencilView() = default;
RenderDevice::~RenderDevice() = default;
RenderFactory::~RenderFactory() = default;

}  // namespace Ax
namespace Axe {

LegacyPipeline::~LegacyPipeline() = default;
QueryFactory::~QueryFactory() = default;
Query::~Query() = default;
AssetFactory::~AssetFactory() = default;

}  // namespace Axe
}  // namespace orv::render
