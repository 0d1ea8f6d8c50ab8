// The converter executables run for real, each copied into a folder of its own with a "Release/"
// folder beside it, driven through the clipboard as their driving program does.
//
// The runs use the real Merrow and Galtry that the build places in Release/ beside the converters,
// and the model library in lib/; one run uses a small stand-in (stand_in_plugin.cpp) that has none
// of the plug-ins' functions.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3dx9/model/model_functions.h"
#include "tests/programs/services/clipboard_in_folder.h"
#include "tests/support/programs/run_program.h"
#include "tools/sample_3kv/sample_model.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::ClipboardIn;
using test::SetClipboardIn;

const fs::path kConverterDir = CONVERTER_DIR;
constexpr const char* kBuilds[] = {"orrivane-converter", "orrivane-converter-binary", "orrivane-converter-zmf"};
constexpr const char* kZmfBuild = "orrivane-converter-zmf";

// The extension of the file a build writes.
std::string OutputExtension(const std::string& build) { return build == kZmfBuild ? "zmf" : "x"; }

std::string DebugError(const char* text) {
    return std::string("[MessageBox] caption=\"Debug Error\" icon=error buttons=OK text=\"") + text + "\"\n";
}

// A folder with one converter build and, in Release/, the plug-ins asked for: the real ones, or
// the stand-in under both names that a load may try.
class ConverterFolder {
 public:
    explicit ConverterFolder(const char* build, bool merrow = true, bool galtry = true, bool standIns = false)
        : build_(build), standIns_(standIns) {
        fs::copy_file(kConverterDir / build, folder_.path() / build);
        fs::create_directory(folder_.path() / "Release");
        if (merrow) PutPlugin("Merrow");
        if (galtry) PutPlugin("Galtry");
        // The model library that Galtry loads sits in lib/ beside the executables.
        fs::copy(kConverterDir / "lib", folder_.path() / "lib", fs::copy_options::recursive);
    }
    const fs::path& path() const { return folder_.path(); }
    test::ProgramRun Run() const { return test::RunProgram((path() / build_).string(), path()); }

 private:
    void PutPlugin(const std::string& name) const {
        const fs::path source = standIns_ ? fs::path(STAND_IN_PLUGIN) : kConverterDir / "Release" / (name + ".so");
        for (const char* suffix : {".dll", ".so"}) fs::copy_file(source, folder_.path() / "Release" / (name + suffix));
    }

    test::ScratchFolder folder_;
    const char* build_;
    bool standIns_;
};

TEST(Converter, AMissingPluginEndsItWithCouldNotLoadPluginBeforeTheClipboardIsRead) {
    struct Case {
        const char* what;
        bool merrow, galtry;
    } const cases[] = {{"no Merrow", false, true}, {"no Galtry", true, false}, {"neither", false, false}};
    for (const char* build : kBuilds)
        for (const Case& c : cases) {
            // The .zmf build loads only Merrow.
            if (build == std::string(kZmfBuild) && c.merrow) continue;
            SCOPED_TRACE(std::string(build) + ": " + c.what);
            ConverterFolder folder(build, c.merrow, c.galtry);
            const std::string base = (folder.path() / "robot.").string();
            ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
            ASSERT_TRUE(SetClipboardIn(folder.path(), base));
            auto run = folder.Run();
            EXPECT_EQ(run.err, DebugError("could not load plugin"));
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(ClipboardIn(folder.path()), base);  // never read, never replaced
            EXPECT_FALSE(fs::exists(base + OutputExtension(build)));
        }
}

// Only an absolute base path that ends in "." and names an existing model is taken; anything else
// ends with "Did not save!" after "savetofile" was put on the clipboard.
TEST(Converter, ABasePathThatIsNotAnAbsoluteModelBaseEndsWithDidNotSaveAfterSavetofile) {
    struct Case {
        const char* what;
        std::string clipboard;  // "@" stands for the folder
        const char* model;      // written into the folder, or null
    } const cases[] = {
        {"empty clipboard", "", nullptr},
        {"relative base path of an existing model", "robot.", "robot.3kv"},
        {"relative base path through a subfolder", "models/robot.", "models/robot.3kv"},
        {"absolute path without the dot", "@/robot", "robot3kv"},
        {"absolute base path of a missing model", "@/missing.", "robot.3kv"},
    };
    for (const char* build : {kBuilds[0], kZmfBuild})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(build) + ": " + c.what);
            ConverterFolder folder(build);
            std::string clipboard = c.clipboard;
            if (!clipboard.empty() && clipboard[0] == '@') clipboard = folder.path().string() + clipboard.substr(1);
            if (c.model) {
                fs::create_directories((folder.path() / c.model).parent_path());
                ASSERT_TRUE(tools::WriteSampleModel((folder.path() / c.model).string()));
            }
            if (!clipboard.empty()) {
                ASSERT_TRUE(SetClipboardIn(folder.path(), clipboard));
            }
            auto run = folder.Run();
            EXPECT_EQ(run.err, DebugError("Did not save!"));
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(ClipboardIn(folder.path()), "savetofile");
        }
}

// An absolute base path of an existing model is taken: the run goes on to look up the loader,
// which a plug-in without it fails.
TEST(Converter, AnAbsoluteModelBaseIsTakenAndTheRunGoesOnToThePluginsFunctions) {
    ConverterFolder folder(kBuilds[0], true, true, /*standIns=*/true);
    const std::string base = (folder.path() / "robot.").string();
    ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
    ASSERT_TRUE(SetClipboardIn(folder.path(), base));
    auto run = folder.Run();
    EXPECT_EQ(run.err, DebugError("Could not load function"));
    EXPECT_EQ(ClipboardIn(folder.path()), "savetofile");
}

// The word of the program image header that names the error channel file before start.
std::uint64_t ErrorChannelWord(const fs::path& executable) {
    std::ifstream file(executable, std::ios::binary);
    std::string bytes(fs::file_size(executable), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return ~0ull;
    std::memcpy(&header, bytes.data(), sizeof header);
    const auto section = [&](unsigned index) {
        Elf64_Shdr s{};
        const std::size_t at = header.e_shoff + std::size_t{index} * header.e_shentsize;
        if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr s = section(i);
        if (names.sh_offset + s.sh_name >= bytes.size()) continue;
        if (std::strcmp(bytes.c_str() + names.sh_offset + s.sh_name, ".ucode") != 0) continue;
        std::uint64_t word = ~0ull;
        if (s.sh_offset + 0x38 <= bytes.size()) std::memcpy(&word, bytes.data() + s.sh_offset + 0x30, sizeof word);
        return word;
    }
    return ~0ull;
}

TEST(Converter, TheImageNamesNoErrorChannelFile) {
    for (const char* build : kBuilds) EXPECT_EQ(ErrorChannelWord(kConverterDir / build), 0u) << build;
}

std::string FileStart(const fs::path& path, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string start(count, '\0');
    file.read(start.data(), static_cast<std::streamsize>(count));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return start;
}

// Converts the sample with one build and checks the report, the file's encoding and what the
// model library reads back.
void ConvertSample(const char* build, const char* encoding) {
    ConverterFolder folder(build);
    const std::string base = (folder.path() / "robot.").string();
    ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
    ASSERT_TRUE(SetClipboardIn(folder.path(), base));
    auto run = folder.Run();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ClipboardIn(folder.path()), "DoneSaving");
    ASSERT_TRUE(fs::is_regular_file(base + "x"));
    EXPECT_EQ(FileStart(base + "x", 16), std::string("xof 0303") + encoding + "0032");

    using namespace platform::d3dx9;
    static char deviceCell;  // the library's readers take a device that they do not call
    XMesh* mesh = nullptr;
    DWORD materials = 0;
    ASSERT_EQ(D3DXLoadMeshFromXA((base + "x").c_str(), 0, reinterpret_cast<platform::d3d9::Device9*>(&deviceCell),
                                 nullptr, nullptr, nullptr, &materials, &mesh),
              platform::d3d9::D3D_OK);
    EXPECT_EQ(mesh->GetNumVertices(), tools::kSampleVertexCount);
    EXPECT_EQ(mesh->GetNumFaces(), tools::kSampleTriangleCount);
    EXPECT_EQ(materials, tools::kSampleLimbCount);  // one coloured surface per limb
    mesh->Release();
}

TEST(Converter, TheSampleConvertsToATextXFile) { ConvertSample("orrivane-converter", "txt "); }

TEST(Converter, TheBinaryBuildWritesABinaryXFileFromTheSameInput) {
    ConvertSample("orrivane-converter-binary", "bin ");
}

// The output path comes from the clipboard: a link there, or anything but a regular file, is
// never written through or replaced.
TEST(Converter, TheOutputIsNeverWrittenThroughALinkOrOverAFolder) {
    for (const char* build : {kBuilds[0], kZmfBuild})
        for (const char* what : {"link", "folder"}) {
            SCOPED_TRACE(std::string(build) + ": " + what);
            ConverterFolder folder(build);
            const std::string base = (folder.path() / "robot.").string();
            ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
            const fs::path victim = folder.path() / "victim.txt";
            std::ofstream(victim) << "keep me";
            if (std::string(what) == "link")
                fs::create_symlink(victim, base + OutputExtension(build));
            else
                fs::create_directory(base + OutputExtension(build));
            ASSERT_TRUE(SetClipboardIn(folder.path(), base));
            auto run = folder.Run();
            EXPECT_EQ(run.err, DebugError("Could not save entity"));
            EXPECT_EQ(ClipboardIn(folder.path()), "savetofile");
            EXPECT_EQ(FileStart(victim, 64), "keep me");
        }
}

}  // namespace
}  // namespace orv
