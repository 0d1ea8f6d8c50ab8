/*
 * Supplies the effect texts that the tests parse, compile and draw at run time, so a mistake in
 * one shows up as a failing test and not as a build error. Three use the older dialect with
 * "compile" states, three the fx_5_0 dialect with SetVertexShader calls. The tests repeat counts,
 * names, defaults and line numbers from these texts, so the layout matters as well as the content.
 * The header has to be included: a const pointer at namespace scope is private to its file unless
 * an extern declaration came first.
 */
#include "tests/platform/effects/effect_fixtures.h"

namespace orv::platform::effects::tests {

const char* const kTwoTechniques = R"(// Two techniques over one set of parameters.
float4x4 WorldViewProj : WORLDVIEWPROJECTION < string UIName = "Transform"; >;
float4 Tint : DIFFUSE < string UIName = "Tint colour"; float UIMin = 0.0; float UIMax = 1.0; > = {0.0, 1.0, 0.0, 1.0};
float Brightness < int Steps = 4; > = 1.0;
string Description = "two techniques";
texture DiffuseMap : DIFFUSEMAP < string ResourceName = "grass.png"; string ResourceType = "2D"; >;
sampler2D DiffuseSampler = sampler_state {
    Texture = <DiffuseMap>;
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Clamp;
};

struct VSOut {
    float4 position : POSITION;
    float4 colour : COLOR0;
};

VSOut VSMain(float3 position : POSITION, float4 colour : COLOR0) {
    VSOut o;
    o.position = mul(float4(position, 1.0), WorldViewProj);
    o.colour = colour;
    return o;
}

float4 PSTint(float4 colour : COLOR0) : COLOR0 { return Tint * Brightness; }
float4 PSVertex(float4 colour : COLOR0) : COLOR0 { return colour; }

technique Tinted < string Purpose = "flat tint"; int Order = 1; > {
    pass Flat < float Weight = 0.5; > {
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 VSMain();
        PixelShader = compile ps_2_0 PSTint();
    }
}

technique Coloured {
    pass P0 {
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 VSMain();
        PixelShader = compile ps_2_0 PSVertex();
    }
}
)";

// The first pass names a NULL geometry shader, which is accepted where a real one is refused, and
// a blend state, which is the one entry its state list is expected to hold. The second technique
// leaves both out and never reads the texture.
const char* const kGroupsFx5 = R"(cbuffer PerFrame {
    float4x4 WorldViewProj : WORLDVIEWPROJECTION;
    float4 Tint < string UIName = "Tint"; > = float4(1, 1, 1, 1);
};
Texture2D Diffuse;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; };
BlendState NoBlend { BlendEnable[0] = FALSE; };

struct VSIn { float3 position : POSITION; float2 uv : TEXCOORD0; };
struct PSIn { float4 position : SV_Position; float2 uv : TEXCOORD0; };
PSIn VS(VSIn i) { PSIn o; o.position = mul(float4(i.position, 1), WorldViewProj); o.uv = i.uv; return o; }
float4 PS(PSIn i) : SV_Target { return Diffuse.Sample(Linear, i.uv) * Tint; }
float4 PSFlat(PSIn i) : SV_Target { return Tint; }

group Main < string Kind = "scene"; > {
    technique11 Textured {
        pass P0 {
            SetVertexShader(CompileShader(vs_5_0, VS()));
            SetGeometryShader(NULL);
            SetPixelShader(CompileShader(ps_5_0, PS()));
            SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        }
    }
    technique11 Flat {
        pass P0 {
            SetVertexShader(CompileShader(vs_5_0, VS()));
            SetPixelShader(CompileShader(ps_5_0, PSFlat()));
        }
    }
}
)";

// The domain location holds three weights that add up to 1, so every new point lies in the plane
// of its patch: weights (0.5, 0.5, 0) give the middle of the first edge. With the default Level of
// 1 a patch stays one triangle. Tint is applied in the domain shader, so "Flat" draws the vertex
// shader's white whatever Tint holds.
const char* const kTessellatedFx5 = R"(cbuffer Params {
    float Level = 1;
    float4 Tint = float4(1, 1, 1, 1);
};

struct Point { float4 position : SV_Position; float4 colour : COLOR0; };
struct Factors { float edges[3] : SV_TessFactor; float inside : SV_InsideTessFactor; };

Point VS(float3 position : POSITION) { Point o; o.position = float4(position, 1); o.colour = float4(1, 1, 1, 1); return o; }

Factors Split(InputPatch<Point, 3> patch) {
    Factors f;
    f.edges[0] = Level; f.edges[1] = Level; f.edges[2] = Level;
    f.inside = Level;
    return f;
}

[domain("tri")]
[partitioning("integer")]
[outputtopology("triangle_cw")]
[outputcontrolpoints(3)]
[patchconstantfunc("Split")]
Point HS(InputPatch<Point, 3> patch, uint id : SV_OutputControlPointID) { return patch[id]; }

[domain("tri")]
Point DS(Factors f, float3 at : SV_DomainLocation, const OutputPatch<Point, 3> patch) {
    Point o;
    o.position = at.x * patch[0].position + at.y * patch[1].position + at.z * patch[2].position;
    o.colour = (at.x * patch[0].colour + at.y * patch[1].colour + at.z * patch[2].colour) * Tint;
    return o;
}

float4 PS(Point i) : SV_Target { return i.colour; }

technique11 Tessellated {
    pass P0 {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetHullShader(CompileShader(hs_5_0, HS()));
        SetDomainShader(CompileShader(ds_5_0, DS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}

technique11 Flat {
    pass P0 {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetHullShader(NULL);
        SetDomainShader(NULL);
        SetPixelShader(CompileShader(ps_5_0, PS()));
    }
}
)";

// The lone bool fills the start of the first 16-byte register and the lamps begin at 16, so
// element 3 starts at 16 + 3 x 80 = 256 and its vDiffuse at 304. The lamps end at 656, and each
// float of gfScale takes a register of its own, which puts element 2 at 688. With any other iType
// the lamp adds zero and the texture is drawn alone.
const char* const kLampsAndStages = R"(struct LAMP {
    int iType; float3 vPos; float3 vDir;
    float4 vAmbient; float4 vDiffuse; float4 vSpecular;
};
cbuffer cbLighting {
    bool gbLighting;
    LAMP gLamp[8];
    float gfScale[4];
};
Texture2D gtexTexture[2];
SamplerState gtexSampler[2] { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
struct VSIn { float3 position : POSITION; float2 uv : TEXCOORD0; };
struct PSIn { float4 position : SV_Position; float2 uv : TEXCOORD0; };
PSIn VS(VSIn i) { PSIn o; o.position = float4(i.position, 1); o.uv = i.uv; return o; }
float4 PS(PSIn i) : SV_Target {
    float4 lit = gLamp[3].iType == 2 ? gLamp[3].vDiffuse * gfScale[2] : float4(0, 0, 0, 0);
    return lit + gtexTexture[1].Sample(gtexSampler[1], i.uv);
}
technique11 Lamps { pass P0 {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";

// The positions pass through unchanged, so callers draw in clip coordinates and need no matrix.
// The Texture state is what ties the sampler to Map: a test sets the texture on Map and reads it
// through MapSampler.
const char* const kTextured = R"(texture Map;
sampler MapSampler = sampler_state {
    Texture = <Map>;
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Clamp;
    AddressV = Clamp;
};
struct VSOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VSOut V(float3 p : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.position = float4(p, 1); o.uv = uv; return o; }
float4 P(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(MapSampler, uv); }
technique T { pass P0 { CullMode = None; ZEnable = false; VertexShader = compile vs_2_0 V(); PixelShader = compile ps_2_0 P(); } }
)";

const char* const kUndeclaredName = R"(float4 Tint;
float4 VSMain(float3 p : POSITION) : POSITION { return float4(p, 1); }

float4 PSMain() : COLOR0
{
    return Tint * Missing;
}

technique T { pass P { VertexShader = compile vs_2_0 VSMain(); PixelShader = compile ps_2_0 PSMain(); } }
)";

}  // namespace orv::platform::effects::tests
