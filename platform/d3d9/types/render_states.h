/*
 * Numbers the state words of a fixed-function device and builds their starting contents. Render,
 * texture-stage and sampler state numbers are array indices: a count constant sizes each of those
 * arrays, and gaps in the numbering are slots that belong to no state. The default tables pair a
 * number with a raw word, and the Fill functions zero an array, then write the table over it.
 * Texture stages also go through TextureStageStateDefault, because some of their values depend on
 * the stage. Integers, colours and float bits share one word type, so the state number alone tells
 * how to read a word.
 */
#pragma once
// The device's state numbers: render states, texture-stage states, sampler states and transform
// slots, the value sets they take, and the values a new or reset device starts with, as one table per
// kind. Float-valued states hold the bits of an IEEE single in their 32-bit word.
#include <bit>
#include <cstdint>

namespace orv::platform::d3d9 {

// Render states (SetRenderState), by number.
enum D3DRENDERSTATETYPE : std::uint32_t {
    // Takes a D3DZBUFFERTYPE, not a plain flag: 2 asks for a w-buffer, so testing for == 1 would
    // miss an enabled state.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Start, end and density are float states. Storing the integer 1 here would be read as a tiny
    // denormal; 1.0 has to be stored as 0x3F800000, which StateFromFloat(1.0f) gives.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,  // WRAP0..WRAP7 are 128..135
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    // A bit mask, one bit for each user clip plane, so 0 turns them all off and 0x5 turns on
    // planes 0 and 2.
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    // The mask of render target 0. The masks of targets 1 to 3 sit apart at 190..192, so a
    // target's state number cannot be had by adding its index to this one.
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    // When on, the CCW_ states below serve counter-clockwise faces and the plain stencil states
    // serve clockwise ones. Reference, mask and write mask have no CCW_ twin, so both windings
    // share them.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    // A float state like SLOPESCALEDEPTHBIAS, although its number lies among integer and colour
    // states.
    D3DRS_DEPTHBIAS = 195,
    // WRAP0 + 8 would be 136, which is CLIPPING, so coordinate sets 8 and up need this second
    // base: set n is at WRAP8 + (n - 8), and set 10 is at 200.
    D3DRS_WRAP8 = 198,  // WRAP8..WRAP15 are 198..205
    // While this is 0 the alpha channel blends with SRCBLEND, DESTBLEND and BLENDOP, and the three
    // states after it have no effect.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
// Render-state numbers index arrays of this many words.
inline constexpr std::uint32_t kRenderStateCount = 256;

// Texture-stage states (SetTextureStageState), by number.
enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // The four matrix entries, and the luminance scale and offset further down, are float bits.
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    // The highest stage-state number, and so the one that fixes kTextureStageStateCount at 33. A
    // higher number added here needs a larger count, or the fill below would write past a stage's
    // row.
    D3DTSS_CONSTANT = 32,
};
inline constexpr std::uint32_t kTextureStageCount = 8;
inline constexpr std::uint32_t kTextureStageStateCount = 33;  // numbers 0..32 index a stage's array

// Sampler states (SetSamplerState), by number.
enum D3DSAMPLERSTATETYPE : std::uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    // Despite the name this is the index of the most detailed level that may be used: 0 allows the
    // whole chain, and 2 skips the two largest levels.
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
};
inline constexpr std::uint32_t kSamplerCount = 16;
// One more than the highest number, DMAPOFFSET. Slot 0 exists in the array but names no state.
inline constexpr std::uint32_t kSamplerStateCount = 14;  // numbers 0..13

// Transform slots (SetTransform).
enum D3DTRANSFORMSTATETYPE : std::uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,  // TEXTURE0..TEXTURE7 are 16..23
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,  // = D3DTS_WORLDMATRIX(0)
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
};
// Gives the slot of a blending matrix: index 3 gives 259, the same as D3DTS_WORLD3. The index is
// not checked, so callers keep it below kWorldMatrixCount; 255 gives the last slot, 511.
constexpr std::uint32_t D3DTS_WORLDMATRIX(std::uint32_t index) { return 256 + index; }
inline constexpr std::uint32_t kWorldMatrixCount = 256;

// Value sets.
enum D3DZBUFFERTYPE : std::uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
// Like several of the sets below, this one starts at 1, so a zeroed state word is not a valid
// value. That is why the default tables must run after an array is cleared.
enum D3DFILLMODE : std::uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : std::uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DBLEND : std::uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    // The factor comes from the BLENDFACTOR render state, one colour for the whole draw and not a
    // per-pixel value.
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum D3DBLENDOP : std::uint32_t {
    D3DBLENDOP_ADD = 1,
    // SUBTRACT is source minus destination, and REVSUBTRACT is destination minus source.
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};
// The incoming value stands on the left: LESSEQUAL passes when the new depth is less than or equal
// to the stored one. For stencil, the left side is the masked reference value.
enum D3DCMPFUNC : std::uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DSTENCILOP : std::uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    // The SAT forms stop at the ends of the range and the plain forms wrap. With 8 stencil bits,
    // 255 stays 255 under INCRSAT and becomes 0 under INCR.
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};
// Names the winding that is thrown away: with the default, CCW, clockwise triangles are the ones
// drawn.
enum D3DCULL : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : std::uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : std::uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
// The number counts the weights stored in the vertex, and one more matrix takes what is left of 1:
// 2WEIGHTS blends three matrices, with 0.5 and 0.3 stored and 0.2 derived. 0WEIGHTS therefore
// cannot be 0, which already means no blending, and has the value 256.
enum D3DVERTEXBLENDFLAGS : std::uint32_t {
    D3DVBF_DISABLE = 0,
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    D3DVBF_0WEIGHTS = 256,
};
enum D3DPATCHEDGESTYLE : std::uint32_t { D3DPATCHEDGE_DISCRETE = 0, D3DPATCHEDGE_CONTINUOUS = 1 };
// Each value is the degree of the curve itself, which is why 4 is absent.
enum D3DDEGREETYPE : std::uint32_t {
    D3DDEGREE_LINEAR = 1,
    D3DDEGREE_QUADRATIC = 2,
    D3DDEGREE_CUBIC = 3,
    D3DDEGREE_QUINTIC = 5,
};
// COLORWRITEENABLE bits.
inline constexpr std::uint32_t D3DCOLORWRITEENABLE_RED = 1;
inline constexpr std::uint32_t D3DCOLORWRITEENABLE_GREEN = 2;
inline constexpr std::uint32_t D3DCOLORWRITEENABLE_BLUE = 4;
inline constexpr std::uint32_t D3DCOLORWRITEENABLE_ALPHA = 8;

// Texture-stage operations (COLOROP, ALPHAOP).
enum D3DTEXTUREOP : std::uint32_t {
    // Ends the cascade: stages after the first one with this colour operation do not run either.
    // Stages 1..7 start with it, so a new device uses stage 0 alone.
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    // Adds with a bias of -0.5, so an argument of 0.5 leaves the other unchanged.
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    // Computes a + b - a * b, which cannot pass 1 for inputs in 0..1: 0.5 and 0.5 give 0.75.
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    D3DTOP_DOTPRODUCT3 = 24,
    // This operation and LERP read a third argument, the one in COLORARG0 or ALPHAARG0. LERP uses
    // it as the weight of argument 1 against argument 2.
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
};
// Texture-stage arguments (COLORARGn, ALPHAARGn, RESULTARG): a source in the low bits and modifiers.
inline constexpr std::uint32_t D3DTA_SELECTMASK = 0x0F;
// The sources are numbers and not bits, so mask with D3DTA_SELECTMASK and compare; SPECULAR |
// DIFFUSE has no meaning as a pair.
inline constexpr std::uint32_t D3DTA_DIFFUSE = 0;
// The result of the stage before; on stage 0, where there is none, it reads the diffuse colour.
inline constexpr std::uint32_t D3DTA_CURRENT = 1;
inline constexpr std::uint32_t D3DTA_TEXTURE = 2;
inline constexpr std::uint32_t D3DTA_TFACTOR = 3;
inline constexpr std::uint32_t D3DTA_SPECULAR = 4;
inline constexpr std::uint32_t D3DTA_TEMP = 5;
inline constexpr std::uint32_t D3DTA_CONSTANT = 6;
// Modifiers lie above the select mask and combine with a source by |: TEXTURE | COMPLEMENT is
// 0x12, and 0x12 & D3DTA_SELECTMASK gives TEXTURE back.
inline constexpr std::uint32_t D3DTA_COMPLEMENT = 0x10;      // 1 - x
inline constexpr std::uint32_t D3DTA_ALPHAREPLICATE = 0x20;  // alpha into every channel
// TEXCOORDINDEX: the set in the low 16 bits, a generation mode in the high ones.
inline constexpr std::uint32_t D3DTSS_TCI_PASSTHRU = 0;
// Modes are values in the high half, not flags: 0x30000 is its own mode and not the normal and
// position modes together. A word of 0x10002 means camera-space normals with set 2.
inline constexpr std::uint32_t D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
inline constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
inline constexpr std::uint32_t D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;
inline constexpr std::uint32_t D3DTSS_TCI_SPHEREMAP = 0x40000;
// TEXTURETRANSFORMFLAGS.
enum D3DTEXTURETRANSFORMFLAGS : std::uint32_t {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    // A flag added to a count, so strip it before comparing counts: COUNT3 | PROJECTED is 259, and
    // the third coordinate then divides the first two.
    D3DTTFF_PROJECTED = 256,
};
// Sampler values.
enum D3DTEXTUREADDRESS : std::uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};
enum D3DTEXTUREFILTERTYPE : std::uint32_t {
    // As a mip filter this turns mipmapping off, so the sampler stays on one level; it is the
    // starting MIPFILTER.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_PYRAMIDALQUAD = 6,
    D3DTEXF_GAUSSIANQUAD = 7,
};

// A float state's word.
constexpr std::uint32_t StateFromFloat(float value) { return std::bit_cast<std::uint32_t>(value); }
// Reverses StateFromFloat bit for bit, so 0x3F800000 gives 1.0f. It must be bit_cast and not a
// numeric conversion, which would turn that word into about 1.07 billion.
constexpr float FloatFromState(std::uint32_t word) { return std::bit_cast<float>(word); }

// A state number with the value a new device, and a device after Reset, gives it.
struct StateDefault {
    // Used as an index by the Fill functions with no range check, so it must stay below the count
    // of its kind.
    std::uint32_t state;
    // The raw word, so float states must be entered through StateFromFloat.
    std::uint32_t value;
};

// Every render state with its documented starting value (ZENABLE as for a device created without
// an automatic depth buffer). Numbers not listed here are not render states and start at 0.
inline constexpr StateDefault kRenderStateDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_LASTPIXEL, 1},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, 0},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_SPECULARENABLE, 0},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, StateFromFloat(0.0f)},
    {D3DRS_FOGEND, StateFromFloat(1.0f)},
    {D3DRS_FOGDENSITY, StateFromFloat(1.0f)},
    {D3DRS_RANGEFOGENABLE, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFFu},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
    {D3DRS_WRAP0 + 0, 0},
    {D3DRS_WRAP0 + 1, 0},
    {D3DRS_WRAP0 + 2, 0},
    {D3DRS_WRAP0 + 3, 0},
    {D3DRS_WRAP0 + 4, 0},
    {D3DRS_WRAP0 + 5, 0},
    {D3DRS_WRAP0 + 6, 0},
    {D3DRS_WRAP0 + 7, 0},
    {D3DRS_CLIPPING, 1},
    {D3DRS_LIGHTING, 1},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_LOCALVIEWER, 1},
    {D3DRS_NORMALIZENORMALS, 0},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, StateFromFloat(1.0f)},
    {D3DRS_POINTSIZE_MIN, StateFromFloat(1.0f)},
    {D3DRS_POINTSPRITEENABLE, 0},
    {D3DRS_POINTSCALEENABLE, 0},
    {D3DRS_POINTSCALE_A, StateFromFloat(1.0f)},
    {D3DRS_POINTSCALE_B, StateFromFloat(0.0f)},
    {D3DRS_POINTSCALE_C, StateFromFloat(0.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, 1},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
    {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
    {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, StateFromFloat(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
    {D3DRS_COLORWRITEENABLE, 0xF},
    {D3DRS_TWEENFACTOR, StateFromFloat(0.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC},
    {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR},
    {D3DRS_SCISSORTESTENABLE, 0},
    {D3DRS_SLOPESCALEDEPTHBIAS, StateFromFloat(0.0f)},
    {D3DRS_ANTIALIASEDLINEENABLE, 0},
    {D3DRS_MINTESSELLATIONLEVEL, StateFromFloat(1.0f)},
    {D3DRS_MAXTESSELLATIONLEVEL, StateFromFloat(1.0f)},
    {D3DRS_ADAPTIVETESS_X, StateFromFloat(0.0f)},
    {D3DRS_ADAPTIVETESS_Y, StateFromFloat(0.0f)},
    {D3DRS_ADAPTIVETESS_Z, StateFromFloat(1.0f)},
    {D3DRS_ADAPTIVETESS_W, StateFromFloat(0.0f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, 0},
    {D3DRS_TWOSIDEDSTENCILMODE, 0},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0xF},
    {D3DRS_COLORWRITEENABLE2, 0xF},
    {D3DRS_COLORWRITEENABLE3, 0xF},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
    {D3DRS_SRGBWRITEENABLE, 0},
    {D3DRS_DEPTHBIAS, StateFromFloat(0.0f)},
    {D3DRS_WRAP8 + 0, 0},
    {D3DRS_WRAP8 + 1, 0},
    {D3DRS_WRAP8 + 2, 0},
    {D3DRS_WRAP8 + 3, 0},
    {D3DRS_WRAP8 + 4, 0},
    {D3DRS_WRAP8 + 5, 0},
    {D3DRS_WRAP8 + 6, 0},
    {D3DRS_WRAP8 + 7, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, 0},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// Every texture-stage state with its starting value on stages 1..7. Stage 0 differs in COLOROP
// (MODULATE) and ALPHAOP (SELECTARG1), and TEXCOORDINDEX starts at the stage's own number: use
// TextureStageStateDefault for a given stage.
inline constexpr StateDefault kTextureStageStateDefaults[] = {
    {D3DTSS_COLOROP, D3DTOP_DISABLE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {D3DTSS_BUMPENVMAT00, StateFromFloat(0.0f)},
    {D3DTSS_BUMPENVMAT01, StateFromFloat(0.0f)},
    {D3DTSS_BUMPENVMAT10, StateFromFloat(0.0f)},
    {D3DTSS_BUMPENVMAT11, StateFromFloat(0.0f)},
    {D3DTSS_TEXCOORDINDEX, 0},
    {D3DTSS_BUMPENVLSCALE, StateFromFloat(0.0f)},
    {D3DTSS_BUMPENVLOFFSET, StateFromFloat(0.0f)},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {D3DTSS_COLORARG0, D3DTA_CURRENT},
    {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
    {D3DTSS_RESULTARG, D3DTA_CURRENT},
    {D3DTSS_CONSTANT, 0xFFFFFFFFu},
};

// Tests the stage-dependent states before the table, because the table holds the values of stages
// 1..7. COLOROP gives MODULATE for stage 0 and falls through to DISABLE for stage 3, while
// TEXCOORDINDEX gives 3 for stage 3.
constexpr std::uint32_t TextureStageStateDefault(std::uint32_t stage, std::uint32_t state) {
    if (state == D3DTSS_COLOROP && stage == 0) return D3DTOP_MODULATE;
    if (state == D3DTSS_ALPHAOP && stage == 0) return D3DTOP_SELECTARG1;
    if (state == D3DTSS_TEXCOORDINDEX) return stage;
    for (const StateDefault& entry : kTextureStageStateDefaults) {
        if (entry.state == state) return entry.value;
    }
    // Reached for numbers in the gaps, such as 12, which matches the zeros the fill leaves there.
    return 0;
}

// Every sampler state with its starting value (the same on every sampler).
inline constexpr StateDefault kSamplerStateDefaults[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP},
    {D3DSAMP_BORDERCOLOR, 0},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_MIPMAPLODBIAS, StateFromFloat(0.0f)},
    {D3DSAMP_MAXMIPLEVEL, 0},
    {D3DSAMP_MAXANISOTROPY, 1},
    {D3DSAMP_SRGBTEXTURE, 0},
    {D3DSAMP_ELEMENTINDEX, 0},
    {D3DSAMP_DMAPOFFSET, 0},
};

// Fills arrays indexed by state number with the starting values: renderStates[kRenderStateCount],
// stageStates[kTextureStageCount][kTextureStageStateCount], samplerStates[kSamplerCount]
// [kSamplerStateCount]. Numbers that name no state get 0.
inline void FillRenderStateDefaults(std::uint32_t* renderStates) {
    // Clearing has to come first; after the table it would wipe the defaults. It also gives the
    // gaps a fixed value instead of whatever the caller's memory held.
    for (std::uint32_t i = 0; i < kRenderStateCount; ++i) renderStates[i] = 0;
    for (const StateDefault& entry : kRenderStateDefaults) renderStates[entry.state] = entry.value;
}
// The parameter points to rows of kTextureStageStateCount words, so the compiler checks the row
// length but not the number of rows: the caller must supply kTextureStageCount of them.
inline void FillTextureStageStateDefaults(std::uint32_t (*stageStates)[kTextureStageStateCount]) {
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        for (std::uint32_t i = 0; i < kTextureStageStateCount; ++i) stageStates[stage][i] = 0;
        for (const StateDefault& entry : kTextureStageStateDefaults) {
            // Takes just the number from the entry and asks for the value by stage; writing
            // entry.value would leave stage 0 disabled and point all stages at coordinate set 0.
            stageStates[stage][entry.state] = TextureStageStateDefault(stage, entry.state);
        }
    }
}
// Writes kSamplerCount rows, a number the parameter type does not enforce. The table values go in
// directly, since no sampler default depends on the sampler.
inline void FillSamplerStateDefaults(std::uint32_t (*samplerStates)[kSamplerStateCount]) {
    for (std::uint32_t sampler = 0; sampler < kSamplerCount; ++sampler) {
        for (std::uint32_t i = 0; i < kSamplerStateCount; ++i) samplerStates[sampler][i] = 0;
        for (const StateDefault& entry : kSamplerStateDefaults) samplerStates[sampler][entry.state] = entry.value;
    }
}

}  // namespace orv::platform::d3d9
