// The text .x writer's exact bytes: a scene with every part the writer lays out, checked against
// the file as the writer has always written it; floats as printf's "%f" writes them; a file written
// block by block as it is made holds the same bytes as the whole text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/d3dx9/model/x_scene.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

// Every part the writer lays out: animation with all three key kinds in two sets, frames with
// names to be changed (a taken name, a leading digit, a space), meshes with and without a name,
// normals, texture coordinates, vertex colours, a quad and a triangle, materials with and without a
// texture (one name with a backslash), and floats that are hard to round: halfway cases, negative
// zero, values that round to zero, a denormal, the largest float, infinities and NaNs of both signs.
xfile::Scene GoldenScene() {
    xfile::Scene scene;
    auto root = std::make_unique<xfile::SceneFrame>();
    root->name = "Root";
    const float matrix[16] = {-0.0f,      0.0078125f,  1.0000005f,    0.5f,   -2.5e-7f,   4.9999997e-7f,
                              1e-40f,     123456.789f, 3.4028235e38f, -1e-7f, 0.3333333f, -1234567.0f,
                              0.0234375f, 2.0f,        -0.99999994f,  1.0f};
    for (int i = 0; i < 16; ++i) root->matrix.m[i / 4][i % 4] = matrix[i];
    xfile::SceneMesh mesh;
    mesh.name = "Quad and tri";
    mesh.positions = {{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.0f}, {1.0f, 0.0f, 0.0000005f}, {2.5f, -3.75f, 1e6f}};
    mesh.faces.Add({0, 1, 2, 3});
    mesh.faces.Add({3, 2, 1});
    mesh.normals = {{0.0f, 0.0f, -1.0f}, {0.6f, 0.8f, 0.0f}};
    mesh.normalCorners = {0, 0, 1, 1, 1, 0, 0};
    mesh.textureCoords = {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}, {0.125f, 0.0625f}};
    mesh.colors = {0xFF102030u, 0x80FFFFFFu, 0x00000000u, 0x7F010203u};
    mesh.faceMaterials = {1, 0};
    xfile::SceneMaterial plain;
    plain.diffuse[0] = 0.2f;
    plain.power = 8.0f;
    plain.specular[1] = 0.1f;
    plain.emissive[2] = 1.0f / 3.0f;
    xfile::SceneMaterial textured;
    textured.texture = "maps\\rock 1.png";
    mesh.materials = {plain, textured};
    root->meshes.push_back(std::move(mesh));
    xfile::SceneMesh bare;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    bare.positions = {{inf, -inf, 3.0f}, {nan, std::copysign(nan, -1.0f), 6.0f}, {7.0f, 8.0f, 9.0f}};
    bare.faces.Add({0, 1, 2});
    auto child = std::make_unique<xfile::SceneFrame>();
    child->name = "2nd arm";
    child->meshes.push_back(std::move(bare));
    root->children.push_back(std::move(child));
    auto twin = std::make_unique<xfile::SceneFrame>();
    twin->name = "Root";
    scene.frames.push_back(std::move(root));
    scene.frames.push_back(std::move(twin));
    scene.ticksPerSecond = 60;

    xfile::SceneAnimationSet walk;
    walk.name = "Walk";
    xfile::SceneAnimation rootKeys;
    rootKeys.frame = "Root";
    rootKeys.rotation = {{0, {0.0f, 0.70710677f, 0.0f, 0.70710677f}}, {30, {-0.5f, 0.5f, -0.5f, 0.5f}}};
    rootKeys.scale = {{0, {1.0f, 1.0f, 1.0f}}};
    rootKeys.position = {{0, {0.0f, 0.0f, 0.0f}}, {15, {1.5f, -2.0f, 0.25f}}, {30, {3.0f, -4.0f, 0.5f}}};
    xfile::SceneAnimation twinKeys;
    twinKeys.frame = "Root";
    twinKeys.position = {{10, {9.0f, 8.0f, 7.0f}}};
    walk.animations = {rootKeys, twinKeys};
    xfile::SceneAnimationSet idle;
    idle.name = "Idle 2";
    xfile::SceneAnimation armKeys;
    armKeys.frame = "2nd arm";
    armKeys.scale = {{5, {2.0f, 2.0f, 2.0f}}};
    idle.animations = {armKeys};
    scene.animationSets = {walk, idle};
    return scene;
}

constexpr const char* kGoldenText = R"x(xof 0303txt 0032
template AnimTicksPerSecond {
 <9e415a43-7ba6-4a73-8743-b73d47e88476>
 DWORD AnimTicksPerSecond;
}

AnimTicksPerSecond {
 60;
}

Frame Root {

 FrameTransformMatrix {
  -0.000000,0.007812,1.000000,0.500000,-0.000000,0.000000,0.000000,123456.789062,340282346638528859811704183484516925440.000000,-0.000000,0.333333,-1234567.000000,0.023438,2.000000,-1.000000,1.000000;;
 }

 Mesh Quad_and_tri {
  4;
  -1.000000;0.000000;0.000000;,
  0.000000;1.000000;-0.000000;,
  1.000000;0.000000;0.000000;,
  2.500000;-3.750000;1000000.000000;;
  2;
  4;0,1,2,3;,
  3;3,2,1;;

  MeshNormals {
   2;
   0.000000;0.000000;-1.000000;,
   0.600000;0.800000;0.000000;;
   2;
   4;0,0,1,1;,
   3;1,0,0;;
  }

  MeshTextureCoords {
   4;
   0.000000;1.000000;,
   0.500000;0.000000;,
   1.000000;1.000000;,
   0.125000;0.062500;;
  }

  MeshVertexColors {
   4;
   0;0.062745;0.125490;0.188235;1.000000;;,
   1;1.000000;1.000000;1.000000;0.501961;;,
   2;0.000000;0.000000;0.000000;0.000000;;,
   3;0.003922;0.007843;0.011765;0.498039;;;
  }

  MeshMaterialList {
   2;
   2;
   1,
   0;

   Material {
    0.200000;1.000000;1.000000;1.000000;;
    8.000000;
    0.000000;0.100000;0.000000;;
    0.000000;0.000000;0.333333;;
   }

   Material {
    1.000000;1.000000;1.000000;1.000000;;
    0.000000;
    0.000000;0.000000;0.000000;;
    0.000000;0.000000;0.000000;;

    TextureFilename {
     "maps\\rock 1.png";
    }
   }
  }
 }

 Frame _2nd_arm {

  FrameTransformMatrix {
   1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;
  }

  Mesh {
   3;
   inf;-inf;3.000000;,
   nan;-nan;6.000000;,
   7.000000;8.000000;9.000000;;
   1;
   3;0,1,2;;
  }
 }
}

Frame Root_1 {

 FrameTransformMatrix {
  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;
 }
}

AnimationSet Walk {

 Animation {
  { Root }

  AnimationKey {
   0;
   2;
   0;4;0.707107,-0.000000,-0.707107,-0.000000;;,
   30;4;0.500000,0.500000,-0.500000,0.500000;;;
  }

  AnimationKey {
   1;
   1;
   0;3;1.000000,1.000000,1.000000;;;
  }

  AnimationKey {
   2;
   3;
   0;3;0.000000,0.000000,0.000000;;,
   15;3;1.500000,-2.000000,0.250000;;,
   30;3;3.000000,-4.000000,0.500000;;;
  }
 }

 Animation {
  { Root_1 }

  AnimationKey {
   2;
   1;
   10;3;9.000000,8.000000,7.000000;;;
  }
 }
}

AnimationSet Idle_2 {

 Animation {
  { _2nd_arm }

  AnimationKey {
   1;
   1;
   5;3;2.000000,2.000000,2.000000;;;
  }
 }
}
)x";

TEST(TextWriter, TheSceneIsWrittenByteForByteAsBefore) {
    const xfile::Scene scene = GoldenScene();
    EXPECT_EQ(xfile::WriteText(scene), kGoldenText);
}

// What the writer has always written for a float: printf's "%f" of it as a double.
std::string PrintfText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string WriterText(float value) {
    char text[xfile::kMaxFloatText];
    return std::string(text, xfile::WriteFloatText(text, value));
}

TEST(TextWriter, FloatsAreWrittenAsPrintfWritesThem) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float hard[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.1f,
                          1.0f / 3.0f,
                          0.0078125f,  // exact ties at the sixth decimal, down to even and up to even
                          0.0234375f,
                          -0.0078125f,
                          1.0000005f,  // just below a tie in binary
                          4.9999997e-7f,
                          5.0000006e-7f,
                          -4.9999997e-7f,  // rounds to a negative zero
                          -1e-30f,
                          0.9999995f,
                          -0.99999994f,
                          9.9999995f,
                          999999.94f,
                          16777216.0f,
                          123456.789f,
                          1e7f,
                          1e20f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          inf,
                          -inf,
                          nan,
                          std::copysign(nan, -1.0f)};
    for (float value : hard) EXPECT_EQ(WriterText(value), PrintfText(value)) << PrintfText(value);

    // The exact ties (the odd multiples of 2^-7, whose seventh decimal is a final 5; floats have
    // them below 2^17): every one below 2^10 and a sweep of the rest, with the floats either side,
    // of both signs.
    int mismatches = 0;
    for (int k = 1; k < (1 << 24) && mismatches < 10; k += k < (1 << 17) ? 2 : 2 * 97) {
        const float tie = static_cast<float>(k) / 128.0f;
        for (float value : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, inf)}) {
            for (float signed_value : {value, -value}) {
                if (WriterText(signed_value) != PrintfText(signed_value)) {
                    ADD_FAILURE() << PrintfText(signed_value) << " written as " << WriterText(signed_value);
                    ++mismatches;
                }
            }
        }
    }
    // A sweep over the bit patterns of all floats, every exponent, both signs.
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32) && mismatches < 10; bits += 9973) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        float value;
        std::memcpy(&value, &pattern, 4);
        if (WriterText(value) != PrintfText(value)) {
            ADD_FAILURE() << std::hex << pattern << ": " << PrintfText(value) << " written as " << WriterText(value);
            ++mismatches;
        }
    }
}

// A scene larger than the writer's blocks, with a line across every block boundary.
xfile::Scene LargeScene() {
    xfile::Scene scene;
    auto frame = std::make_unique<xfile::SceneFrame>();
    frame->name = "Large";
    xfile::SceneMesh mesh;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        const float f = static_cast<float>(i);
        mesh.positions.push_back({f * 0.37f, -f * 1.25f, f * f});
        mesh.textureCoords.emplace_back(f / 20000.0f, 1.0f - f / 20000.0f);
        if (i >= 2) mesh.faces.Add({i - 2, i - 1, i});
    }
    frame->meshes.push_back(std::move(mesh));
    scene.frames.push_back(std::move(frame));
    return scene;
}

TEST(TextWriter, AFileWrittenAsItIsMadeHasTheWholeTextsBytes) {
    const xfile::Scene scene = LargeScene();
    const std::string text = xfile::WriteText(scene), binary = xfile::WriteBinary(scene);
    ASSERT_GT(text.size(), 4u << 16);
    struct Case {
        bool binary;
        const std::string& whole;
    };
    for (const Case& c : {Case{false, text}, Case{true, binary}}) {
        const std::string path = ScratchFile(c.binary ? "streamed_binary.x" : "streamed_text.x");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(c.binary ? xfile::WriteBinary(scene, fd) : xfile::WriteText(scene, fd));
        ::close(fd);
        EXPECT_TRUE(ReadFile(path) == c.whole) << path;
    }
    // A file that takes nothing is reported.
    const int readOnly = ::open(ScratchFile("streamed_text.x").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(xfile::WriteText(scene, readOnly));
    ::close(readOnly);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
