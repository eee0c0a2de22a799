// Win32 platform tests, the programs' manifest: the setup stub and
// Uninstall.exe as built, read by Windows' own manifest parser through an
// activation context made from their resource 1: elevation, DPI awareness,
// supported versions and Common Controls 6; and the resource section as the
// image's last section, where the builder adds setup.exe's own resources.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "unit/source_files.h"
#include "platform/win32/dll_loading.h"
#include "under_wine.h"

namespace quorvel::platform {
namespace {

struct Program {
  const char* name;
  const char* path;  // as built, a path of the build machine
};

const Program kPrograms[] = {
    {"SetupStub", QUORVEL_STUB_FILE},
    {"Uninstaller", QUORVEL_UNINSTALLER_FILE},
};

class ManifestTest : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    path_ = test::HostPath(GetParam().path);
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path_.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    context_ = CreateActCtxA(&request);
  }
  void TearDown() override {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }

  std::wstring Setting(const wchar_t* nameSpace, const wchar_t* name) const {
    wchar_t value[64] = L"junk";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, nameSpace, name, value, 64, &written)) return L"<none>";
    return value;
  }

  std::string path_;
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_P(ManifestTest, TheProgramCarriesManifestOne) {
  HMODULE image = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr) << path_;
  HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  EXPECT_NE(found, nullptr) << "no RT_MANIFEST 1 in " << path_;
  if (found != nullptr) {
    EXPECT_GT(SizeofResource(image, found), 0u);
  }
  FreeLibrary(image);
  EXPECT_NE(context_, INVALID_HANDLE_VALUE) << "the manifest does not parse: " << GetLastError();
}

TEST_P(ManifestTest, ItAsksForAdministratorRights) {
  ASSERT_NE(context_, INVALID_HANDLE_VALUE);
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level = {};
  level.RunLevel = ACTCTX_RUN_LEVEL_UNSPECIFIED;
  level.UiAccess = 7;
  SIZE_T written = 0;
  ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &level,
                           sizeof level, &written));
  EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_REQUIRE_ADMIN);
  EXPECT_EQ(level.UiAccess, 0u);
}

TEST_P(ManifestTest, ItIsAwareOfTheSystemsPixelsPerInch) {
  ASSERT_NE(context_, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true");
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"system");
}

TEST_P(ManifestTest, ItNamesVistaTo11AsSupported) {
  ASSERT_NE(context_, INVALID_HANDLE_VALUE);
  // The element's size grew in later Windows versions: the GUIDs are looked
  // for anywhere in the answer.
  std::vector<char> answer(1024, '\x5A');
  SIZE_T written = 0;
  ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext,
                           answer.data(), answer.size(), &written));
  ASSERT_LE(written, answer.size());
  DWORD count = 0;
  std::memcpy(&count, answer.data(), sizeof count);
  EXPECT_EQ(count, 5u);
  const GUID kVersions[] = {
      {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}},  // Vista
      {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},  // 7
      {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},  // 8
      {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},  // 8.1
      {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},  // 10, 11
  };
  const std::string bytes(answer.data(), written);
  for (const GUID& version : kVersions) {
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&version), sizeof version)),
              std::string::npos)
        << "supported version " << std::hex << version.Data1;
  }
}

// The assembly that the context gives for a name of the DLL section, as
// its encoded identity ("Microsoft.Windows.Common-Controls,...,version=...").
std::wstring AssemblyOfDll(HANDLE context, const wchar_t* dll) {
  ACTCTX_SECTION_KEYED_DATA found = {};
  found.cbSize = sizeof found;
  if (!FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, dll,
                                &found))
    return L"<not redirected>";
  std::vector<char> answer(4096);
  SIZE_T written = 0;
  DWORD index = found.ulAssemblyRosterIndex;
  if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext,
                    answer.data(), answer.size(), &written))
    return L"<no details>";
  const auto* details =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(answer.data());
  return details->lpAssemblyEncodedAssemblyIdentity == nullptr
             ? L"<no identity>"
             : details->lpAssemblyEncodedAssemblyIdentity;
}

TEST_P(ManifestTest, ItTakesTheControlsOfCommonControls6) {
  ASSERT_NE(context_, INVALID_HANDLE_VALUE);
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context_, &cookie));
  // Inside the context the standard controls' classes and comctl32 itself
  // come from the assembly, and so does the comctl32 that the installer
  // loads to initialise the controls.
  ACTCTX_SECTION_KEYED_DATA button = {};
  button.cbSize = sizeof button;
  const bool buttonRedirected = FindActCtxSectionStringW(
      0, nullptr, ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION, L"Button", &button);
  const std::wstring assembly = AssemblyOfDll(context_, L"comctl32.dll");
  HMODULE comctl = win32::LoadSystemDll(win32::SystemDll::CommonControls);
  char loaded[MAX_PATH] = "";
  if (comctl != nullptr) GetModuleFileNameA(comctl, loaded, MAX_PATH);
  DLLVERSIONINFO version = {};
  version.cbSize = sizeof version;
  auto getVersion = comctl == nullptr ? nullptr
                                      : reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(
                                            GetProcAddress(comctl, "DllGetVersion")));
  const bool gotVersion = getVersion != nullptr && getVersion(&version) == S_OK;
  if (comctl != nullptr) FreeLibrary(comctl);
  DeactivateActCtx(0, cookie);
  EXPECT_TRUE(buttonRedirected);
  EXPECT_NE(assembly.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
  EXPECT_NE(assembly.find(L"version=\"6."), std::wstring::npos);
  EXPECT_NE(std::string(CharLowerA(loaded)).find("\\winsxs\\"), std::string::npos) << loaded;
  ASSERT_TRUE(gotVersion);
  // Wine has one comctl32 for both versions, and it reports 5.81 from both.
  if (!RunningUnderWine()) {
    EXPECT_EQ(version.dwMajorVersion, 6u);
  }
}

// The builder grows the resource section with the installer's icon and
// version information: as the last section nothing else has to move.
TEST_P(ManifestTest, TheResourceSectionIsTheImagesLast) {
  HMODULE image = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  // A data-file mapping: the module handle's low bits mark it.
  const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~3u);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
  const IMAGE_SECTION_HEADER& last = sections[nt->FileHeader.NumberOfSections - 1];
  const IMAGE_DATA_DIRECTORY& resources =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
  const std::string lastName(reinterpret_cast<const char*>(last.Name),
                             strnlen(reinterpret_cast<const char*>(last.Name), 8));
  const DWORD resourceRva = resources.VirtualAddress, lastRva = last.VirtualAddress;
  FreeLibrary(image);
  EXPECT_EQ(lastName, ".rsrc");
  EXPECT_EQ(resourceRva, lastRva);
}

INSTANTIATE_TEST_SUITE_P(Programs, ManifestTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvel::platform
