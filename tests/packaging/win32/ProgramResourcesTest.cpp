// SPDX-License-Identifier: MIT
// What Windows reads from each program and from the installer before anything runs: the version
// resource that Explorer's properties and the installed-programs list show, the project's icon,
// and the panel's manifest, which asks for today's controls and sharp scaling on high-DPI screens.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "tests/support/BuiltPaths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Program {
    const char* const* path;
    const char* originalFilename;
    bool hasManifest;
};

const Program kPrograms[] = {
    {&built::kQuorvelPath, "Quorvel.EXE", true},
    {&built::kZr715ctlPath, "zr715ctl.exe", false},
    {&built::kZr715SimPath, "zr715-sim.exe", false},
    {&built::kInstallerPath, nullptr, false},
};

// A program's file opened for its resources only.
class ResourceFile {
  public:
    explicit ResourceFile(const std::string& path)
        : m_module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ResourceFile() {
        if (m_module != nullptr) {
            FreeLibrary(m_module);
        }
    }
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    bool IsOpen() const { return m_module != nullptr; }

    std::optional<Bytes> Resource(LPCSTR type, LPCSTR name) const {
        const HRSRC found = FindResourceA(m_module, name, type);
        if (found == nullptr) {
            return std::nullopt;
        }
        const auto* data =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(m_module, found)));
        return Bytes(data, data + SizeofResource(m_module, found));
    }

    // The numbered resources of a type, in the order the system finds them.
    std::vector<WORD> Ids(LPCSTR type) const {
        std::vector<WORD> ids;
        EnumResourceNamesA(
            m_module, type,
            [](HMODULE, LPCSTR, LPSTR name, LONG_PTR list) -> BOOL {
                if (IS_INTRESOURCE(name)) {
                    reinterpret_cast<std::vector<WORD>*>(list)->push_back(
                        static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
                }
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

  private:
    HMODULE m_module;
};

WORD Word(const Bytes& bytes, std::size_t at) {
    return static_cast<WORD>(bytes.at(at) | bytes.at(at + 1) << 8);
}

DWORD Dword(const Bytes& bytes, std::size_t at) {
    return Word(bytes, at) | static_cast<DWORD>(Word(bytes, at + 2)) << 16;
}

// The images of an .ico file: a 6-byte header, then 16 bytes per image that say where it lies.
std::set<Bytes> IcoFileImages(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const Bytes ico{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::set<Bytes> images;
    for (WORD i = 0; i < Word(ico, 4); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const auto begin = ico.begin() + Dword(ico, entry + 12);
        images.emplace(begin, begin + Dword(ico, entry + 8));
    }
    return images;
}

// The images of the icon Explorer shows for a program, the first icon group: a 6-byte header,
// then 14 bytes per image that end with the number of its RT_ICON resource.
std::set<Bytes> ShownIconImages(const ResourceFile& program) {
    std::set<Bytes> images;
    const std::vector<WORD> groups = program.Ids(RT_GROUP_ICON);
    if (groups.empty()) {
        return images;
    }
    const Bytes group = *program.Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(groups.front()));
    for (WORD i = 0; i < Word(group, 4); ++i) {
        const WORD id = Word(group, 6 + 14 * i + 12);
        images.insert(program.Resource(RT_ICON, MAKEINTRESOURCEA(id)).value_or(Bytes{}));
    }
    return images;
}

// The version resource, read as Explorer reads it: the strings of its first translation.
class VersionInfo {
  public:
    explicit VersionInfo(const std::string& path) {
        DWORD ignored = 0;
        m_data.resize(GetFileVersionInfoSizeA(path.c_str(), &ignored));
        if (m_data.empty() ||
            !GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(m_data.size()),
                                 m_data.data())) {
            m_data.clear();
        }
    }

    bool IsPresent() const { return !m_data.empty(); }

    std::string Numbers() const {
        VS_FIXEDFILEINFO* fixed = Query<VS_FIXEDFILEINFO>("\\");
        if (fixed == nullptr) {
            return {};
        }
        return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
               std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
               std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
               std::to_string(LOWORD(fixed->dwFileVersionLS));
    }

    std::string String(const std::string& name) const {
        const WORD* translation = Query<WORD>("\\VarFileInfo\\Translation");
        if (translation == nullptr) {
            return {};
        }
        char block[32];
        snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0],
                 translation[1]);
        const char* value = Query<const char>(block + name);
        return value != nullptr ? std::string(value) : std::string();
    }

  private:
    template <typename T>
    T* Query(const std::string& path) const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(m_data.data(), path.c_str(), &value, &length) || length == 0) {
            return nullptr;
        }
        return static_cast<T*>(value);
    }

    std::string m_data;
};

// The installer is left out of a build without makensis.
class ProgramResourcesTest : public ::testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        if (**GetParam().path == '\0') {
            GTEST_SKIP() << "no installer in this build";
        }
    }
};

TEST_P(ProgramResourcesTest, CarriesTheProjectsVersionAndNames) {
    const VersionInfo version(*GetParam().path);
    ASSERT_TRUE(version.IsPresent()) << *GetParam().path;
    EXPECT_EQ(version.Numbers(), quorvel::kVersion);
    EXPECT_EQ(version.String("ProductName"), "Quorvel");
    EXPECT_EQ(version.String("CompanyName"), "Quorvel");
    EXPECT_NE(version.String("FileDescription"), "");
    EXPECT_EQ(version.String("FileVersion"), version.String("ProductVersion"));
    EXPECT_NE(version.String("FileVersion").find(quorvel::kVersion[0]), std::string::npos);
    EXPECT_EQ(version.String("LegalCopyright").rfind("Copyright (c) ", 0), 0u)
        << version.String("LegalCopyright");
    if (GetParam().originalFilename != nullptr) {
        EXPECT_EQ(version.String("OriginalFilename"), GetParam().originalFilename);
    }
}

TEST_P(ProgramResourcesTest, ShowsTheProjectsIcon) {
    const ResourceFile program(*GetParam().path);
    ASSERT_TRUE(program.IsOpen());
    const std::set<Bytes> expected =
        IcoFileImages(std::string(built::kResSourceDir) + "/icon128.ico");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ShownIconImages(program), expected);
}

// A second manifest, such as a tool chain's default one, would leave it to chance which is read.
TEST_P(ProgramResourcesTest, CarriesOneManifestAtMost) {
    const ResourceFile program(*GetParam().path);
    ASSERT_TRUE(program.IsOpen());
    const std::vector<WORD> manifests = program.Ids(RT_MANIFEST);
    if (GetParam().hasManifest) {
        EXPECT_EQ(manifests, std::vector<WORD>{1});
    } else {
        EXPECT_LE(manifests.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramResourcesTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.originalFilename != nullptr
                                                    ? info.param.originalFilename
                                                    : "installer";
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

std::string PanelManifest() {
    const ResourceFile program(built::kQuorvelPath);
    const auto manifest = program.Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    return manifest ? std::string(manifest->begin(), manifest->end()) : std::string();
}

// Each piece as the system's manifest reader expects it, attribute for attribute.
TEST(PanelManifestTest, AsksForCommonControlsSixPerMonitorScalingAndNoElevation) {
    const std::string manifest = PanelManifest();
    ASSERT_NE(manifest, "");
    for (const char* piece : {
             R"(name="Microsoft.Windows.Common-Controls")",
             R"(version="6.0.0.0")",
             R"(processorArchitecture="*")",
             R"(publicKeyToken="6595b64144ccf1df")",
             R"(level="asInvoker")",
             R"(uiAccess="false")",
             ">true/pm</dpiAware>",
             ">PerMonitorV2,PerMonitor</dpiAwareness>",
             // Windows 10 and 11, then 8.1, 8, 7 and Vista.
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
         }) {
        EXPECT_NE(manifest.find(piece), std::string::npos) << piece << " in\n" << manifest;
    }
}

// A manifest the system cannot read stops the program from starting at all on Windows. Read by
// the system's own reader, it must lead to the common controls 6 library and their window classes.
TEST(PanelManifestTest, LeadsToCommonControlsSixThroughTheSystemsReader) {
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = built::kQuorvelPath;
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    const HANDLE activation = CreateActCtxA(&context);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(activation, &cookie));
    struct Redirection {
        ULONG section;
        const char* name;
    };
    for (const Redirection& redirection : {
             Redirection{ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "comctl32.dll"},
             Redirection{ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION, "Button"},
             Redirection{ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION, "Edit"},
         }) {
        ACTCTX_SECTION_KEYED_DATA found{};
        found.cbSize = sizeof found;
        EXPECT_TRUE(
            FindActCtxSectionStringA(0, nullptr, redirection.section, redirection.name, &found))
            << redirection.name;
    }
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(activation);
}

}  // namespace
