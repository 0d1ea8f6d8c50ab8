#pragma once
// Registers the libraries the back-end loads by name as built-in modules: "d3d9.dll" with
// "Direct3DCreate9", "d3dx9_36.dll" with the D3DX entries (the texture helpers and the model
// library's calls, the same ones d3dx9_36.so exports, so that a plug-in loading that name inside the
// engine gets the engine's own copy), and the system's modules. Idempotent; the factory's
// initialisation calls it, and tests may switch a module or an entry off afterwards.
namespace orv::render::d3d9 {

void RegisterD3D9Modules();

// The D3DX entry that nothing in this program provides yet, mesh cleaning, answers
// kEntryNotAvailableYet and writes null into its output objects. Effect creation is the effect
// library's, linked in.
inline constexpr int kEntryNotAvailableYet = static_cast<int>(0x80004001u);  // the platform's E_NOTIMPL

}  // namespace orv::render::d3d9
