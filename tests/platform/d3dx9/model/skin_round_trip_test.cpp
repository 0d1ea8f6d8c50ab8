// A skinned mesh loaded through the hierarchy loader, saved in text and in binary, and loaded back:
// the skin header and one SkinWeights object per bone are written, and bone names (as the frames
// are written), influences and offset matrices come back equal.
#include <gtest/gtest.h>

#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

// Two bones over a quad; the bone "Knee" has no influence at all, and the frame "Hip-1" is written
// as "Hip_1", which its skin must follow.
const char* const kSkinnedText = R"(xof 0303txt 0032
Frame Root {
 Frame Hip-1 { }
 Frame Knee { }
 Frame Body {
  Mesh Leg { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;
   SkinWeights { "Hip-1"; 3; 0,1,2; 0.25,0.5,1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,-2,0,1;; }
   SkinWeights { "Knee"; 0; ; ; 2,0,0,0,0,2,0,0,0,0,2,0,0,0,0,1;; }
  }
 }
}
)";

struct LoadedSkin {
    TestAllocator allocator;
    XFrame* root = nullptr;
    XSkinInfo* skin = nullptr;
    explicit LoadedSkin(const std::string& path) {
        EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, FakeDevice(), &allocator, nullptr,
                                              &root, nullptr),
                  d3d9::S_OK);
        if (root == nullptr) return;
        const XFrame* body = root->pFrameFirstChild->pFrameSibling->pFrameSibling;
        if (body != nullptr && body->pMeshContainer != nullptr) skin = body->pMeshContainer->pSkinInfo;
    }
    ~LoadedSkin() {
        if (root != nullptr) D3DXFrameDestroy(root, &allocator);
    }
};

TEST(SkinRoundTrip, BonesInfluencesAndOffsetsComeBackInBothEncodings) {
    const std::string source = ScratchFile("skinned.x");
    WriteFile(source, kSkinnedText);
    LoadedSkin original(source);
    ASSERT_NE(original.skin, nullptr);
    for (const DWORD format : {D3DXF_FILEFORMAT_TEXT, D3DXF_FILEFORMAT_BINARY}) {
        SCOPED_TRACE(format == D3DXF_FILEFORMAT_TEXT ? "text" : "binary");
        const std::string saved = ScratchFile("saved.x");
        ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(saved.c_str(), format, original.root, nullptr, nullptr), d3d9::S_OK);
        if (format == D3DXF_FILEFORMAT_TEXT) {
            const std::string text = ReadFile(saved);
            EXPECT_NE(text.find("XSkinMeshHeader"), std::string::npos);
            EXPECT_NE(text.find("\"Hip_1\";"), std::string::npos);
        }
        LoadedSkin back(saved);
        ASSERT_NE(back.skin, nullptr);
        ASSERT_EQ(back.skin->GetNumBones(), 2u);
        EXPECT_STREQ(back.skin->GetBoneName(0), "Hip_1");
        EXPECT_STREQ(back.skin->GetBoneName(1), "Knee");
        EXPECT_EQ(back.skin->GetNumBoneInfluences(1), 0u);
        for (DWORD b = 0; b < 2; ++b) {
            const DWORD n = original.skin->GetNumBoneInfluences(b);
            ASSERT_EQ(back.skin->GetNumBoneInfluences(b), n);
            std::vector<DWORD> v0(n), v1(n);
            std::vector<float> w0(n), w1(n);
            if (n > 0) {
                ASSERT_EQ(original.skin->GetBoneInfluence(b, v0.data(), w0.data()), d3d9::S_OK);
                ASSERT_EQ(back.skin->GetBoneInfluence(b, v1.data(), w1.data()), d3d9::S_OK);
            }
            EXPECT_EQ(v1, v0);
            EXPECT_EQ(w1, w0);
            EXPECT_EQ(std::memcmp(back.skin->GetBoneOffsetMatrix(b), original.skin->GetBoneOffsetMatrix(b), 64), 0);
        }
    }
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
