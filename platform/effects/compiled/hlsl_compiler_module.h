#pragma once
// The shader compiler module, orv_hlsl_compiler.so: glslang and SPIRV-Cross with our code that calls
// them (hlsl_compiler.cpp), built as a shared module of our own. The effects library does not link
// them; CompileStage (hlsl_compiler_loader.cpp) opens the module at the first compile, so a program
// that compiles no effect never loads SPIRV-Cross. The module is opened by its full path: lib/
// beside the executable when it is there (a delivered program), else the build folder's lib/.
//
// Its one export, orv_hlsl_compiler_module, has C linkage (an unmangled name) and gives the table below. The table's
// compile function takes the types of hlsl_compiler.h: the module is built by the same build with
// the same compiler and library as the program, and the sizes in the table let the loader refuse a
// module built from other headers.
#include <cstddef>

#include "platform/effects/compiled/hlsl_compiler.h"

struct OrvHlslCompilerModule {
    std::size_t requestSize;  // sizeof(StageRequest) in the module
    std::size_t linksSize;    // sizeof(StageLinks)
    std::size_t shaderSize;   // sizeof(StageShader)
    bool (*compileStage)(const orv::platform::effects::StageRequest& request, orv::platform::effects::StageLinks& links,
                         orv::platform::effects::StageShader* shader, std::vector<std::string>* messages);
};

// The type of the export.
using OrvHlslCompilerModuleEntry = const OrvHlslCompilerModule* (*)();

namespace orv::platform::effects {

inline constexpr const char* kHlslCompilerModuleName = "orv_hlsl_compiler.so";
inline constexpr const char* kHlslCompilerModuleEntry = "orv_hlsl_compiler_module";

// The module's compile function (hlsl_compiler.cpp); CompileStage's contract.
bool CompileHlslStage(const StageRequest& request, StageLinks& links, StageShader* shader,
                      std::vector<std::string>* messages);

}  // namespace orv::platform::effects
