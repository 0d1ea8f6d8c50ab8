// The viewport's projection from its camera, its 2D matrices, and the conversions between its
// pixels and 3D space.
#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "render/math/vector_ops.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"

namespace orv::scene {

using render::Matrix4x4;
using render::Vector3;

namespace {

// The widest vertical field of view a projection is built with when 90 / zoom is not finite (a zoom
// of 0): the view stays defined instead of carrying an infinity into the matrix.
constexpr float kWidestFieldOfView = 179.0f;

// A size used as a divisor: a viewport without an area yet (0 or -1) counts as one pixel.
float Extent(std::int32_t size) { return size > 0 ? static_cast<float>(size) : 1.0f; }

// Any mode other than orthographic counts as perspective, so a new mode value would take the
// perspective branches here.
bool Perspective(const CameraRecord& camera) { return camera.projectionMode != kProjectionOrthographic; }

}  // namespace

// Lazy rebuild: the counters are compared for inequality, not order, so ViewportSizeChanged can
// force a rebuild by stepping the copy back. Without a camera the last matrices stay as they are.
void UpdateViewportProjection(ViewportRecord& viewport) {
    CameraRecord* camera = viewport.camera;
    if (camera == nullptr || camera->projectionChanges == viewport.projectionCopy) return;
    const float width = Extent(viewport.rect.width);
    const float height = Extent(viewport.rect.height);
    Matrix4x4 projection;
    if (Perspective(*camera)) {
        // Zoom narrows the angle: zoom 1 gives 90 degrees, zoom 2 gives 45, and zoom 0 divides to
        // infinity and falls back to the widest angle.
        float fov = 90.0f / camera->zoom;
        if (!std::isfinite(fov)) fov = kWidestFieldOfView;
        render::MatrixPerspectiveFovLH(projection, fov, width / height * camera->aspectRange, camera->rangeNear,
                                       camera->rangeFar);
    } else {
        render::MatrixOrthoLH(projection, width * camera->aspectRange, height, camera->rangeNear, camera->rangeFar);
    }
    Matrix4x4 scale;
    render::Mat4Identity(scale);
    // Scales x and y alone; the z and w terms stay at identity, so depth is unaffected.
    scale(0, 0) = scale(1, 1) = camera->projectionScale;
    render::Mat4Multiply(viewport.projection, projection, scale);
    render::Mat4Inverse(viewport.inverseProjection, viewport.projection);
    // Recorded last, so the next call returns early until the camera's counter or the viewport's
    // size changes.
    viewport.projectionCopy = camera->projectionChanges;
}

void RebuildViewport2DMatrices(ViewportRecord& viewport) {
    const float width = Extent(viewport.rect.width);
    const float height = Extent(viewport.rect.height);
    Matrix4x4 turn;
    // Half a turn about x flips y, so that 2D y grows downwards, and flips z with it.
    render::MatrixRotationEuler(turn, {180.0f, 0.0f, 0.0f});
    Matrix4x4 move;
    render::Mat4Identity(move);
    // Puts pixel (0, 0) in the top left corner and z = 0 in the middle of the 1200 deep range. At
    // 800 x 600, pixel (800, 600) turns to (800, -600), moves to (400, -300) and lands on the
    // bottom right corner.
    move(3, 0) = -width / 2.0f;
    move(3, 1) = height / 2.0f;
    move(3, 2) = 600.0f;
    Matrix4x4 ortho;
    render::MatrixOrthoLH(ortho, width, height, 0.0f, 1200.0f);
    Matrix4x4 product;
    render::Mat4Multiply(product, turn, move);
    render::Mat4Multiply(viewport.viewProjection2D, product, ortho);
    render::Mat4Inverse(viewport.inverseViewProjection2D, viewport.viewProjection2D);
}

void ConvertViewportPointTo3D(ViewportRecord* viewport, float x, float y, Vector3& out, float depth) {
    if (viewport == nullptr) viewport = DefaultViewport();
    if (viewport == nullptr) return;
    const float width = Extent(viewport->rect.width);
    const float height = Extent(viewport->rect.height);
    // Pixels become -1 to 1 with y flipped, counted from the viewport's own corner, as rect.x and
    // rect.y play no part. At 800 x 600, (0, 0) gives (-1, 1) and (400, 300) gives (0, 0).
    Vector3 p{2.0f * x / width - 1.0f, 2.0f * (height - y) / height - 1.0f, 0.0f};
    CameraRecord* camera = viewport->camera;
    if (camera == nullptr) {
        out = {p.x, p.y, depth};
        return;
    }
    // Must come before inverseProjection is read, which may be stale after a size or camera
    // change.
    UpdateViewportProjection(*viewport);
    render::TransformCoord(p, viewport->inverseProjection);
    // Depth has two meanings: camera-space z in orthographic mode, but distance along the ray
    // through the pixel in perspective. A perspective depth of 0 leaves the unprojected point
    // unscaled.
    if (!Perspective(*camera)) {
        p.z = depth;
    } else if (depth != 0.0f && render::NormalizeVector(p)) {
        p = {p.x * depth, p.y * depth, p.z * depth};
    }
    render::TransformCoord(p, GetEntWorldMatrix(*camera));
    out = p;
}

void ConvertViewportPointFrom3D(ViewportRecord* viewport, float& x, float& y, Vector3 point, float* depth) {
    if (viewport == nullptr) viewport = DefaultViewport();
    if (viewport == nullptr) return;
    Vector3 p = point;
    CameraRecord* camera = viewport->camera;
    if (camera != nullptr) {
        UpdateViewportProjection(*viewport);
        render::TransformCoord(p, GetEntInverseWorldMatrix(*camera));
    }
    const bool perspective = camera != nullptr && Perspective(*camera);
    // Taken before the projection overwrites p. In perspective it is the distance to the camera,
    // negative for a point behind it, which matches the depth ConvertViewportPointTo3D takes.
    if (depth != nullptr) *depth = perspective ? (p.z < 0.0f ? -render::Length(p) : render::Length(p)) : p.z;
    if (camera != nullptr) {
        render::TransformCoord(p, viewport->projection);
        if (perspective) {
            // Removing the matrix's constant z term leaves the part proportional to view depth,
            // which serves as the perspective divisor. A point level with the camera gives 0 and
            // is placed at the viewport's centre.
            const float d = p.z - viewport->projection(3, 2);
            if (d != 0.0f) {
                p.x /= d;
                p.y /= d;
            } else {
                p.x = p.y = 0.0f;
            }
        }
    }
    // Multiplies by the raw size, since nothing is divided here: at 800 x 600, (0, 0) maps to
    // pixel (400, 300).
    x = static_cast<float>(viewport->rect.width) * 0.5f * (p.x + 1.0f);
    y = static_cast<float>(viewport->rect.height) * 0.5f * (1.0f - p.y);
}

}  // namespace orv::scene
