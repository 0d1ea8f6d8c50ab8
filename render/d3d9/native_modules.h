#pragma once
// Registers the libraries the back-end loads by name as built-in modules: "d3d9.dll" with
// "Direct3DCreate9", "d3dx9_36.dll" with the D3DX entries, and the system's modules. Idempotent; the
// factory's initialisation calls it, and tests may switch a module or an entry off afterwards.
namespace orv::render::d3d9 {

void RegisterD3D9Modules();

// The D3DX entries that nothing in this program provides yet, the mesh and frame functions (the
// model library builds them) and effect creation (effect files build them), each answer
// kEntryNotAvailableYet and write null into their output objects.
inline constexpr int kEntryNotAvailableYet = static_cast<int>(0x80004001u);  // the platform's E_NOTIMPL

}  // namespace orv::render::d3d9
