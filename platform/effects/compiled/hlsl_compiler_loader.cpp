// CompileStage through the shader compiler module, opened at the first compile.
#include <dlfcn.h>
#include <unistd.h>

#include "platform/effects/compiled/hlsl_compiler.h"
#include "platform/effects/compiled/hlsl_compiler_module.h"

namespace orv::platform::effects {
namespace {

// The module's path: in lib/ beside the executable when it is there (a delivered program), else in
// the build folder's lib/ (ORV_MODULE_DIR, the executables of the build tree).
std::string ModulePath() {
    char link[4096];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    const std::string executable(link, length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t slash = executable.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = executable.substr(0, slash) + "/lib/" + kHlslCompilerModuleName;
        if (access(beside.c_str(), F_OK) == 0) return beside;
    }
    return std::string(ORV_MODULE_DIR) + "/" + kHlslCompilerModuleName;
}

// The module's table; null with the reason in *error when it cannot be loaded or does not match.
const OrvHlslCompilerModule* Load(std::string* error) {
    const std::string path = ModulePath();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        *error = std::string("could not load the shader compiler module: ") + (reason != nullptr ? reason : path);
        return nullptr;
    }
    auto entry = reinterpret_cast<OrvHlslCompilerModuleEntry>(dlsym(library, kHlslCompilerModuleEntry));
    const OrvHlslCompilerModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->compileStage == nullptr) {
        *error = std::string("the shader compiler module ") + kHlslCompilerModuleName + " has no " +
                 kHlslCompilerModuleEntry;
        return nullptr;
    }
    if (module->requestSize != sizeof(StageRequest) || module->linksSize != sizeof(StageLinks) ||
        module->shaderSize != sizeof(StageShader)) {
        *error = std::string("the shader compiler module ") + kHlslCompilerModuleName +
                 " was built from other headers than this program";
        return nullptr;
    }
    return module;
}

}  // namespace

bool CompileStage(const StageRequest& request, StageLinks& links, StageShader* shader,
                  std::vector<std::string>* messages) {
    static std::string failure;
    static const OrvHlslCompilerModule* const module = Load(&failure);
    if (module != nullptr) return module->compileStage(request, links, shader, messages);
    if (messages != nullptr) messages->push_back(request.fileName + ": error: " + failure);
    return false;
}

}  // namespace orv::platform::effects
