#pragma once
// What the model library's tests share: a stand-in device address (the library keeps it and never
// uses it), an allocator of frames and mesh containers that owns what it hands out, and a scratch
// folder for files.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/d3dx9/model/model_functions.h"

namespace orv::platform::d3dx9::testing {

inline d3d9::Device9* FakeDevice() {
    static char cell;
    return reinterpret_cast<d3d9::Device9*>(&cell);
}

inline char* Copy(const char* text) {
    if (text == nullptr) return nullptr;
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

// Frames and containers on the heap; containers keep a reference on the mesh and skin, and copies of
// the materials, names and adjacency. Counts what is alive so tests see that everything went back.
class TestAllocator final : public XAllocateHierarchy {
 public:
    HRESULT CreateFrame(const char* name, XFrame** frame) override {
        *frame = new XFrame{};
        (*frame)->Name = Copy(name);
        (*frame)->TransformationMatrix = d3d9::kIdentityMatrix9;
        ++alive;
        return d3d9::S_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const XMeshData* data, const XMaterial* materials,
                                const XEffectInstance*, DWORD count, const DWORD* adjacency, XSkinInfo* skin,
                                XMeshContainer** out) override {
        if (failContainers) return d3d9::E_FAIL;
        auto* c = new XMeshContainer{};
        c->Name = Copy(name);
        c->MeshData = *data;
        data->pMesh->AddRef();
        c->NumMaterials = count;
        c->pMaterials = count ? new XMaterial[count] : nullptr;
        for (DWORD i = 0; i < count; ++i) {
            c->pMaterials[i] = materials[i];
            c->pMaterials[i].pTextureFilename = Copy(materials[i].pTextureFilename);
        }
        const DWORD faces = data->pMesh->GetNumFaces();
        c->pAdjacency = new DWORD[faces * 3];
        std::memcpy(c->pAdjacency, adjacency, faces * 3 * sizeof(DWORD));
        c->pSkinInfo = skin;
        if (skin) skin->AddRef();
        *out = c;
        ++alive;
        return d3d9::S_OK;
    }
    HRESULT DestroyFrame(XFrame* frame) override {
        std::free(frame->Name);
        delete frame;
        --alive;
        return d3d9::S_OK;
    }
    HRESULT DestroyMeshContainer(XMeshContainer* c) override {
        for (DWORD i = 0; i < c->NumMaterials; ++i) std::free(c->pMaterials[i].pTextureFilename);
        delete[] c->pMaterials;
        delete[] c->pAdjacency;
        std::free(c->Name);
        c->MeshData.pMesh->Release();
        if (c->pSkinInfo) c->pSkinInfo->Release();
        delete c;
        --alive;
        return d3d9::S_OK;
    }

    int alive = 0;
    bool failContainers = false;
};

// A file in the test program's own scratch folder, which goes with everything in it when the
// program ends.
inline std::string ScratchFile(const std::string& name) {
    static const struct ScratchFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("orv_d3dx9_model_" + std::to_string(getpid()));
        ScratchFolder() { std::filesystem::create_directories(path); }
        ~ScratchFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return (folder.path / name).string();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The format note's example: one textured triangle in a frame rotated +90 degrees about Y and
// moved up 2, with a one-key animation set reproducing that pose.
inline const char* const kTriangleText = R"(xof 0303txt 0032
// One textured triangle in one frame, plus a one-key animation set.
template AnimTicksPerSecond {
 <9e415a43-7ba6-4a73-8743-b73d47e88476>
 DWORD AnimTicksPerSecond;
}

AnimTicksPerSecond {
 4800;
}

Frame Root {
 FrameTransformMatrix {
  0.000000,0.000000,-1.000000,0.000000,0.000000,1.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,2.000000,0.000000,1.000000;;
 }

 Mesh Tri {
  3;
  -1.000000;0.000000;0.000000;,
  0.000000;1.000000;0.000000;,
  1.000000;0.000000;0.000000;;
  1;
  3;0,1,2;;

  MeshNormals {
   3;
   0.000000;0.000000;-1.000000;,
   0.000000;0.000000;-1.000000;,
   0.000000;0.000000;-1.000000;;
   1;
   3;0,1,2;;
  }

  MeshTextureCoords {
   3;
   0.000000;1.000000;,
   0.500000;0.000000;,
   1.000000;1.000000;;
  }

  MeshMaterialList {
   1;
   1;
   0;
   Material {
    1.000000;1.000000;1.000000;1.000000;;
    8.000000;
    0.200000;0.200000;0.200000;;
    0.000000;0.000000;0.000000;;
    TextureFilename {
     "tri.png";
    }
   }
  }
 }
}

AnimationSet Spin {
 Animation {
  { Root }
  AnimationKey {
   0;
   1;
   0;4;0.707107,0.000000,-0.707107,0.000000;;;
  }
  AnimationKey {
   2;
   1;
   0;3;0.000000,2.000000,0.000000;;;
  }
 }
}
)";

}  // namespace orv::platform::d3dx9::testing
