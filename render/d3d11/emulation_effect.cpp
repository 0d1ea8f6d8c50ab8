// The fixed-function emulation effect: Direct3D 9's vertex lighting (directional, point and spot
// lights with their attenuation and cone), material sources, vertex blending over the bone palette,
// texture stages up to the last colour and alpha stages, the alpha test and vertex fog, written as
// one fx_5_0 effect; "basic11" splits each triangle into flat patches, gfTessFactor splits an edge.
// Matrices are row-vector matrices as Direct3D writes them (mul(v, M)).
#include "render/d3d11/emulation_effect.h"

#include <cstring>

namespace orv::render::d3d11 {
namespace {

const char* const kEmulationEffect = R"(// Orrivane fixed-function emulation
struct LAMP {
    int iType;  // 0 off, 1 point, 2 spot, 3 directional
    float3 vPos;
    float3 vDir;
    float4 vAmbient;
    float4 vDiffuse;
    float4 vSpecular;
};

cbuffer cbMaterial {
    int giDiffuseMaterialSource;   // 0 material, 1 vertex colour 1, 2 vertex colour 2
    int giSpecularMaterialSource;
    int giAmbientMaterialSource;
    int giEmissiveMaterialSource;
    float4 gvMaterialDiffuse;
    float4 gvMaterialSpecular;
    float4 gvMaterialAmbient;
    float4 gvMaterialEmissive;
    float gfMaterialShininess;
};

cbuffer cbLighting {
    bool gbLighting;
    bool gbLocalViewerEnable;
    bool gbSpecularEnable;
    float4 gvAmbient;
    LAMP gLamp[8];
    float gfLampRange[8];
    float gfLampConstantAttenuation[8];
    float gfLampLinearAttenuation[8];
    float gfLampQuadraticAttenuation[8];
    float gfLampSpotTheta[8];  // cos(theta / 2)
    float gfLampSpotPhi[8];    // cos(phi / 2)
    float gfLampSpotFallOff[8];
};

cbuffer cbFragment {
    bool gbAlphaTestEnable;
    bool gbFogEnable;
    bool gbRangeFogEnable;
    float gfAlphaRef;  // 0 to 1
    int giAlphaFunc;   // 0 never, 1 less, 2 equal, 3 less-equal, 4 greater, 5 not-equal, 6 greater-equal, 7 always
    int giFogType;     // 0 none, 1 exp, 2 exp2, 3 linear
    float3 gvFogColor;
    float gfFogRangeNear;
    float gfFogRangeFar;
    float gfFogDensity;
};

cbuffer cbTexture {
    int giTextureType[8];
    int giTextureGenType[8];
    bool gbTextureUsesCoord[8];  // through the stage's texture transform
    int giTextureCoordIndex[8];
    int giTextureAlphaOp[8];
    int giTextureColorOp[8];
    int giTextureAlphaArgA[8];
    int giTextureAlphaArgB[8];
    int giTextureAlphaArgC[8];
    int giTextureColorArgA[8];
    int giTextureColorArgB[8];
    int giTextureColorArgC[8];
    float4 gvTextureConstant[8];
    int giLastColor;
    int giLastAlpha;
    float4x4 gmTextureTransform[8];
};

cbuffer cbTransform {
    int giVertexBlend;
    bool gbNormalizeNormals;
    float gfTweenFactor;
    float4x4 gmWorldViewProj;
    float4x4 gmWorldView;
    float4x4 gmWorldViewIT;
    float gfTessFactor = 1;  // splits of each patch edge in "basic11" (1: the triangle as it is)
};

cbuffer cbBonePalette {
    float4x4 gmBonePalette[128];
};

Texture2D gtexTexture[8];
SamplerState gtexSampler[8];

struct VSIn {
    float3 position : POSITION;
    float3 weights : WEIGHTS;
    uint4 bones : BONES;
    float3 normal : NORMAL;
    float4 diffuse : DIFFUSE;
    float4 specular : SPECULAR;
    float2 uv0 : TEXCOORD0;
    float2 uv1 : TEXCOORD1;
    float2 uv2 : TEXCOORD2;
    float2 uv3 : TEXCOORD3;
    float2 uv4 : TEXCOORD4;
};

struct PSIn {
    float4 position : SV_Position;
    float4 diffuse : COLOR0;
    float4 specular : COLOR1;
    float4 uv01 : TEXCOORD0;  // stage 0 in xy, stage 1 in zw, and so on
    float4 uv23 : TEXCOORD1;
    float4 uv45 : TEXCOORD2;
    float4 uv67 : TEXCOORD3;
    float fog : FOG;
};

float4 MaterialColour(int source, float4 material, VSIn v) {
    return source == 1 ? v.diffuse : source == 2 ? v.specular : material;
}

float2 StageCoordinates(int stage, VSIn v) {
    int index = giTextureCoordIndex[stage] & 0xFFFF;
    float2 uv = index == 0 ? v.uv0 : index == 1 ? v.uv1 : index == 2 ? v.uv2 : index == 3 ? v.uv3
              : index == 4 ? v.uv4 : float2(0, 0);
    // Two-component sets through the stage's transform see (u, v, 1, 0): the third row translates.
    if (gbTextureUsesCoord[stage] && giTextureGenType[stage] >= 0) {
        float4 moved = mul(float4(uv, 1, 0), gmTextureTransform[stage]);
        uv = moved.xy;
    }
    return uv;
}

PSIn VSMain(VSIn v) {
    PSIn o;
    float4 position = float4(v.position, 1);
    float3 normal = v.normal;
    if (giVertexBlend != 0) {
        float4 weights = float4(v.weights, 1 - v.weights.x - v.weights.y - v.weights.z);
        float4 blended = float4(0, 0, 0, 0);
        float3 blendedNormal = float3(0, 0, 0);
        [unroll] for (int b = 0; b < 4; ++b) {
            float4x4 bone = gmBonePalette[v.bones[b] & 127];
            blended += weights[b] * mul(position, bone);
            blendedNormal += weights[b] * mul(normal, (float3x3)bone);
        }
        position = blended;
        normal = blendedNormal;
    }
    float4 eye = mul(position, gmWorldView);
    normal = mul(normal, (float3x3)gmWorldViewIT);
    if (gbNormalizeNormals && dot(normal, normal) > 0) normal = normalize(normal);
    o.position = mul(position, gmWorldViewProj);

    if (gbLighting) {
        float3 ambientSum = float3(0, 0, 0);
        float3 diffuseSum = float3(0, 0, 0);
        float3 specularSum = float3(0, 0, 0);
        float3 toViewer = gbLocalViewerEnable ? normalize(-eye.xyz) : float3(0, 0, -1);
        [unroll] for (int i = 0; i < 8; ++i) {
            int type = gLamp[i].iType;
            if (type < 1 || type > 3) continue;  // type 0 (and anything unknown) is switched off
            float3 toLight;
            float factor = 1;
            if (type == 3) {
                toLight = -normalize(gLamp[i].vDir);
            } else {
                toLight = gLamp[i].vPos - eye.xyz;
                float distance = length(toLight);
                if (distance > gfLampRange[i]) continue;
                toLight = distance > 0 ? toLight / distance : float3(0, 0, -1);
                factor = 1 / max(gfLampConstantAttenuation[i] + gfLampLinearAttenuation[i] * distance +
                                 gfLampQuadraticAttenuation[i] * distance * distance, 1e-30);
                if (type == 2) {
                    float rho = dot(-normalize(gLamp[i].vDir), toLight);
                    if (rho <= gfLampSpotPhi[i]) {
                        factor = 0;
                    } else if (rho <= gfLampSpotTheta[i]) {
                        factor *= pow(abs((rho - gfLampSpotPhi[i]) / (gfLampSpotTheta[i] - gfLampSpotPhi[i])),
                                      gfLampSpotFallOff[i]);
                    }
                }
            }
            ambientSum += factor * gLamp[i].vAmbient.rgb;
            float nl = dot(normal, toLight);
            if (nl > 0) {
                diffuseSum += factor * nl * gLamp[i].vDiffuse.rgb;
                if (gbSpecularEnable) {
                    float nh = dot(normal, normalize(toViewer + toLight));
                    if (nh > 0) specularSum += factor * pow(nh, gfMaterialShininess) * gLamp[i].vSpecular.rgb;
                }
            }
        }
        float4 cd = MaterialColour(giDiffuseMaterialSource, gvMaterialDiffuse, v);
        float4 ca = MaterialColour(giAmbientMaterialSource, gvMaterialAmbient, v);
        float4 cs = MaterialColour(giSpecularMaterialSource, gvMaterialSpecular, v);
        float4 ce = MaterialColour(giEmissiveMaterialSource, gvMaterialEmissive, v);
        float3 lit = ce.rgb + ca.rgb * (gvAmbient.rgb + ambientSum) + cd.rgb * diffuseSum;
        o.diffuse = saturate(float4(lit, cd.a));
        o.specular = float4(saturate(cs.rgb * specularSum), v.specular.a);
    } else {
        o.diffuse = v.diffuse;
        o.specular = v.specular;
    }

    o.fog = 1;
    if (gbFogEnable && giFogType != 0) {
        float d = gbRangeFogEnable ? length(eye.xyz) : abs(eye.z);
        float f = 1;
        if (giFogType == 3) f = (gfFogRangeFar - d) / (gfFogRangeFar - gfFogRangeNear);
        if (giFogType == 1) f = exp(-d * gfFogDensity);
        if (giFogType == 2) f = exp(-(d * gfFogDensity) * (d * gfFogDensity));
        o.fog = saturate(f);
    }
    o.uv01 = float4(StageCoordinates(0, v), StageCoordinates(1, v));
    o.uv23 = float4(StageCoordinates(2, v), StageCoordinates(3, v));
    o.uv45 = float4(StageCoordinates(4, v), StageCoordinates(5, v));
    o.uv67 = float4(StageCoordinates(6, v), StageCoordinates(7, v));
    return o;
}

// Argument codes: 0 the stage's constant (texture factor), 1 current, 2 diffuse, 3 specular,
// 4 temporary, 5 texture.
float4 Argument(int code, int stage, float4 tex, float4 diffuse, float4 specular, float4 current, float4 temp) {
    return code == 1 ? current : code == 2 ? diffuse : code == 3 ? specular : code == 4 ? temp : code == 5 ? tex
         : gvTextureConstant[stage];
}

// Operation codes: 1 select 1, 2 select 2, 3 add, 4 add smooth, 5 add signed, 6 add signed 2x,
// 7 subtract, 8 modulate, 9 modulate 2x, 10 modulate 4x, 11 dot product, 12 interpolation by a0.
float4 Operation(int op, float4 a1, float4 a2, float4 a0, float4 current) {
    switch (op) {
        case 1: return a1;
        case 2: return a2;
        case 3: return a1 + a2;
        case 4: return a1 + a2 - a1 * a2;
        case 5: return a1 + a2 - 0.5;
        case 6: return (a1 + a2 - 0.5) * 2;
        case 7: return a1 - a2;
        case 8: return a1 * a2;
        case 9: return a1 * a2 * 2;
        case 10: return a1 * a2 * 4;
        case 11: return (4 * dot(a1.rgb - 0.5, a2.rgb - 0.5)).xxxx;
        case 12: return lerp(a2, a1, a0);
        default: return current;
    }
}

void Stage(int s, float4 tex, float4 diffuse, float4 specular, inout float4 current, float4 temp) {
    float4 colour = current;
    float alpha = current.a;
    if (s < giLastColor && giTextureColorOp[s] != 0) {
        float4 a1 = Argument(giTextureColorArgA[s], s, tex, diffuse, specular, current, temp);
        float4 a2 = Argument(giTextureColorArgB[s], s, tex, diffuse, specular, current, temp);
        float4 a0 = Argument(giTextureColorArgC[s], s, tex, diffuse, specular, current, temp);
        colour = Operation(giTextureColorOp[s], a1, a2, a0, current);
    }
    if (s < giLastAlpha && giTextureAlphaOp[s] != 0) {
        float4 a1 = Argument(giTextureAlphaArgA[s], s, tex, diffuse, specular, current, temp);
        float4 a2 = Argument(giTextureAlphaArgB[s], s, tex, diffuse, specular, current, temp);
        float4 a0 = Argument(giTextureAlphaArgC[s], s, tex, diffuse, specular, current, temp);
        alpha = giTextureColorOp[s] == 11 ? colour.r : Operation(giTextureAlphaOp[s], a1, a2, a0, current).a;
    }
    current = saturate(float4(colour.rgb, alpha));
}

bool AlphaPasses(float alpha) {
    float a = floor(saturate(alpha) * 255 + 0.5);
    float reference = floor(gfAlphaRef * 255 + 0.5);
    switch (giAlphaFunc) {
        case 0: return false;
        case 1: return a < reference;
        case 2: return a == reference;
        case 3: return a <= reference;
        case 4: return a > reference;
        case 5: return a != reference;
        case 6: return a >= reference;
        default: return true;
    }
}

#define ORV_STAGE(n, uv) \
    if (n < giLastColor || n < giLastAlpha) \
        Stage(n, gtexTexture[n].Sample(gtexSampler[n], uv), i.diffuse, i.specular, current, temp);

float4 PSMain(PSIn i) : SV_Target {
    float4 current = i.diffuse;
    float4 temp = float4(0, 0, 0, 0);
    ORV_STAGE(0, i.uv01.xy)
    ORV_STAGE(1, i.uv01.zw)
    ORV_STAGE(2, i.uv23.xy)
    ORV_STAGE(3, i.uv23.zw)
    ORV_STAGE(4, i.uv45.xy)
    ORV_STAGE(5, i.uv45.zw)
    ORV_STAGE(6, i.uv67.xy)
    ORV_STAGE(7, i.uv67.zw)
    if (gbSpecularEnable) current.rgb = saturate(current.rgb + i.specular.rgb);
    if (gbFogEnable && giFogType != 0) current.rgb = lerp(gvFogColor, current.rgb, i.fog);
    if (!AlphaPasses(current.a)) discard;
    return current;
}

// "basic11": the vertex stage's outputs as three-point patches, each split flat (every edge and the
// inside gfTessFactor times, at least once) with every output blended by the new vertex's
// barycentric place, so a patch covers exactly the pixels of its triangle.
struct PatchFactors {
    float edges[3] : SV_TessFactor;
    float inside : SV_InsideTessFactor;
};

PatchFactors PatchFactorsOf(InputPatch<PSIn, 3> patch) {
    PatchFactors f;
    float factor = clamp(gfTessFactor, 1, 64);
    f.edges[0] = factor;
    f.edges[1] = factor;
    f.edges[2] = factor;
    f.inside = factor;
    return f;
}

[domain("tri")]
[partitioning("integer")]
[outputtopology("triangle_cw")]
[outputcontrolpoints(3)]
[patchconstantfunc("PatchFactorsOf")]
PSIn HSMain(InputPatch<PSIn, 3> patch, uint id : SV_OutputControlPointID) {
    return patch[id];
}

[domain("tri")]
PSIn DSMain(PatchFactors factors, float3 at : SV_DomainLocation, const OutputPatch<PSIn, 3> patch) {
    PSIn o;
    o.position = at.x * patch[0].position + at.y * patch[1].position + at.z * patch[2].position;
    o.diffuse = at.x * patch[0].diffuse + at.y * patch[1].diffuse + at.z * patch[2].diffuse;
    o.specular = at.x * patch[0].specular + at.y * patch[1].specular + at.z * patch[2].specular;
    o.uv01 = at.x * patch[0].uv01 + at.y * patch[1].uv01 + at.z * patch[2].uv01;
    o.uv23 = at.x * patch[0].uv23 + at.y * patch[1].uv23 + at.z * patch[2].uv23;
    o.uv45 = at.x * patch[0].uv45 + at.y * patch[1].uv45 + at.z * patch[2].uv45;
    o.uv67 = at.x * patch[0].uv67 + at.y * patch[1].uv67 + at.z * patch[2].uv67;
    o.fog = at.x * patch[0].fog + at.y * patch[1].fog + at.z * patch[2].fog;
    return o;
}

technique11 basic11 {
    pass P0 {
        SetVertexShader(CompileShader(vs_5_0, VSMain()));
        SetHullShader(CompileShader(hs_5_0, HSMain()));
        SetDomainShader(CompileShader(ds_5_0, DSMain()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_5_0, PSMain()));
    }
}

technique11 basic11_transformed {
    pass P0 {
        SetVertexShader(CompileShader(vs_5_0, VSMain()));
        SetPixelShader(CompileShader(ps_5_0, PSMain()));
    }
}
)";

}  // namespace

// The pointer refers to a string literal with static lifetime: it stays valid for the whole run,
// is the same on each call and must not be freed.
const char* EmulationEffectText() { return kEmulationEffect; }
// Counts the bytes up to the terminating null, which is not included. The text must therefore stay
// free of embedded null characters, or the size would stop short of the techniques at its end. The
// count is taken anew on each call.
std::size_t EmulationEffectSize() { return std::strlen(kEmulationEffect); }

}  // namespace orv::render::d3d11
