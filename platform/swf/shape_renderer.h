#pragma once
// Drawing a shape's fills and line strokes on the software canvas.
#include "platform/gdi/surface.h"
#include "platform/swf/rasterizer.h"
#include "platform/swf/shape.h"

namespace orv::platform::swf {

// Draws a shape on the surface: each fill style's area (edges with the style on their left side
// as read, on their right side reversed, filled by the non-zero rule), then each line style's
// strokes with round joins, at least one pixel wide. `toDevice` maps twips to pixels; every colour
// goes through the colour transform. Bitmap fills are not drawn.
void RenderShape(Rasterizer& raster, platform::win::Surface& surface, const Shape& shape, const Matrix& toDevice,
                 const ColorTransform& colors);

}  // namespace orv::platform::swf
