// The texture matrix of a record: rotation x scale x translation in the row-vector convention,
// laid out for two-component texture coordinates (the translation sits in the third row).
#include <cmath>

#include "geometry/textures/texture_records.h"
#include "render/math/matrix_ops.h"

namespace orv::geometry {

namespace {

// The scale factor of one axis. A scale of 0 would give an infinite factor, which poisons every
// coordinate the sampler sees; the axis collapses instead (factor 0), a finite, defined matrix.
float InverseScale(float scale) { return scale == 0.0f ? 0.0f : 1.0f / scale; }

}  // namespace

void UpdateTextureMatrix(TextureRecord& record) {
    render::Matrix4x4 scale;
    render::Mat4Identity(scale);
    scale(0, 0) = InverseScale(record.mapping.scaleU);
    scale(1, 1) = InverseScale(record.mapping.scaleV);
    render::Matrix4x4 translation;
    render::Mat4Identity(translation);
    translation(2, 0) = -record.mapping.positionU;
    translation(2, 1) = -record.mapping.positionV;
    render::Matrix4x4 rotated;
    render::Mat4Multiply(rotated, record.rotationMatrix, scale);
    render::Mat4Multiply(record.matrix, rotated, translation);
    record.mapping.mappingFlags |= kMappingMatrixInForce;
}

void RotateTextureRecord(TextureRecord& record, float degrees) {
    record.mapping.rotation = degrees;
    const double angle = static_cast<double>(degrees) * static_cast<double>(render::kDegreesToRadians);
    const auto c = static_cast<float>(std::cos(angle));
    const auto s = static_cast<float>(std::sin(angle));
    render::Mat4Identity(record.rotationMatrix);
    record.rotationMatrix(0, 0) = c;
    record.rotationMatrix(0, 1) = s;
    record.rotationMatrix(1, 0) = -s;
    record.rotationMatrix(1, 1) = c;
    UpdateTextureMatrix(record);
}

}  // namespace orv::geometry
