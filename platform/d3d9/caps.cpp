/*
 * Answers a caps query by writing one Caps9 record: zeroed first, then filled partly from the
 * limits of the OpenGL context and partly from fixed constants. The texture sizes, volume extent,
 * aspect ratio and anisotropy follow the context; the adapter number is the caller's, and a test
 * switch can withhold one bit. Nothing is kept between calls, so limits and switch are read anew
 * each time. Several constants mirror limits of the device and have to change together with them.
 */
#include <cstring>

#include "platform/d3d9/direct3d9.h"
#include "platform/gfx/context.h"

namespace orv::platform::d3d9 {

// What the OpenGL core offers, in the platform's caps words. Sizes come from the context.
void FillCaps(std::uint32_t adapter, Caps9* caps) {
    // A field not assigned below reads as 0, which a caller takes as not offered. The pointer is
    // written through unchecked; Device9::GetDeviceCaps refuses null before it calls.
    std::memset(caps, 0, sizeof *caps);
    const gfx::ContextLimits limits = gfx::Limits();
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = adapter;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    // Adds to the word assigned just above, so it has to follow that assignment.
    if (!TestSwitches().noColorWriteEnableCap) caps->PrimitiveMiscCaps |= D3DPMISCCAPS_COLORWRITEENABLE;
    caps->RasterCaps = 0x00000001u /* DITHER */ | 0x00000010u /* ZTEST */ | 0x00000080u /* FOGVERTEX */ |
                       0x00000100u /* FOGTABLE */ | 0x00010000u /* FOGRANGE */ | 0x00002000u /* MIPMAPLODBIAS */ |
                       0x00020000u /* ANISOTROPY */ | 0x04000000u /* DEPTHBIAS */ |
                       0x02000000u /* SLOPESCALEDEPTHBIAS */ | 0x01000000u /* SCISSORTEST */;
    caps->ZCmpCaps = 0xFF;  // every comparison
    caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = 0x3FFF;  // ZERO .. BLENDFACTOR
    caps->DestBlendCaps = 0x3FFF;
    caps->ShadeCaps = 0x00000008u /* COLORGOURAUDRGB */ | 0x00000200u /* SPECULARGOURAUDRGB */ |
                      0x00004000u /* ALPHAGOURAUDBLEND */ | 0x00080000u /* FOGGOURAUD */;
    caps->TextureCaps = 0x00000001u /* PERSPECTIVE */ | 0x00000004u /* ALPHA */ | 0x00000800u /* CUBEMAP */ |
                        0x00002000u /* VOLUMEMAP */ | 0x00004000u /* MIPMAP */ | 0x00008000u /* MIPVOLUMEMAP */ |
                        0x00010000u /* MIPCUBEMAP */ | 0x00000400u /* PROJECTED */;
    caps->TextureFilterCaps = 0x00000100u /* MINFPOINT */ | 0x00000200u /* MINFLINEAR */ |
                              0x00000400u /* MINFANISOTROPIC */ | 0x00010000u /* MIPFPOINT */ |
                              0x00020000u /* MIPFLINEAR */ | 0x01000000u /* MAGFPOINT */ | 0x02000000u /* MAGFLINEAR */;
    // Copied from the finished 2D word: a filter bit added above reaches cube and volume textures
    // too.
    caps->CubeTextureFilterCaps = caps->TextureFilterCaps;
    caps->VolumeTextureFilterCaps = caps->TextureFilterCaps;
    caps->TextureAddressCaps = 0x3F;  // WRAP, MIRROR, CLAMP, BORDER, INDEPENDENTUV, MIRRORONCE
    caps->VolumeTextureAddressCaps = 0x3F;
    caps->MaxTextureWidth = static_cast<std::uint32_t>(limits.maxTextureSize);
    caps->MaxTextureHeight = static_cast<std::uint32_t>(limits.maxTextureSize);
    caps->MaxVolumeExtent = static_cast<std::uint32_t>(limits.maxVolumeSize);
    caps->MaxTextureRepeat = 8192;
    // A ratio equal to the largest size rules out no shape: with a limit of 16384, even 16384 by 1
    // fits.
    caps->MaxTextureAspectRatio = static_cast<std::uint32_t>(limits.maxTextureSize);
    caps->MaxAnisotropy = static_cast<std::uint32_t>(limits.maxAnisotropy);
    caps->MaxVertexW = 1.0e10f;
    caps->GuardBandLeft = -32768.0f;
    caps->GuardBandTop = -32768.0f;
    caps->GuardBandRight = 32768.0f;
    caps->GuardBandBottom = 32768.0f;
    caps->StencilCaps = D3DSTENCILCAPS_ALL;
    caps->FVFCaps = 8;                 // texture coordinate sets
    // Operation n has bit n - 1: LERP is 26, so its bit is 0x02000000 and the mask has 26 bits
    // set.
    caps->TextureOpCaps = 0x03FFFFFF;  // every operation up to LERP
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    caps->VertexProcessingCaps = 0x00000001u /* TEXGEN */ | 0x00000002u /* MATERIALSOURCE7 */ |
                                 0x00000008u /* DIRECTIONALLIGHTS */ | 0x00000010u /* POSITIONALLIGHTS */ |
                                 0x00000020u /* LOCALVIEWER */;
    // The same number as kMaxLights, the size of the device's light arrays.
    caps->MaxActiveLights = 8;
    caps->MaxVertexBlendMatrices = 4;
    caps->MaxVertexBlendMatrixIndex = 255;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFF;
    // DrawIndexedPrimitiveUP refuses index counts and vertex ends above this same number.
    caps->MaxVertexIndex = 0xFFFFFF;
    // The device keeps a single stream binding, stream_.
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    caps->NumSimultaneousRTs = 4;
    caps->DeclTypes = 0;
    caps->MasterAdapterOrdinal = adapter;
    caps->NumberOfAdaptersInGroup = 1;
}

}  // namespace orv::platform::d3d9
