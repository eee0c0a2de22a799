// Win32 platform layer tests, safe DLL loading: a stand-in "version.dll"
// planted beside the test program and in the current folder is not what
// LoadSystemDll loads; the module comes from the System folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/win32/dll_loading.h"

namespace quorvel::platform::win32 {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

class PlantedDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string testFolder = FolderOf(ModulePath());
    std::string planted = testFolder + "planted\\version.dll";
    ASSERT_TRUE(FindEntryExists(planted)) << planted;
    currentFolder_ = TemporaryFolder() + "quorvel-plant-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateOneFolder(currentFolder_));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    previousFolder_ = previous;
    ASSERT_TRUE(SetCurrentDirectoryA(currentFolder_.c_str()));
    plants_[0] = testFolder + "version.dll";
    plants_[1] = currentFolder_ + "\\version.dll";
    for (const std::string& plant : plants_) ASSERT_TRUE(CopyOneFile(planted, plant, false)) << plant;
    marker_ = currentFolder_ + "\\planted-dll-was-loaded";
    ASSERT_TRUE(SetEnvironmentValue("QUORVEL_PLANTED_MARKER", marker_));
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousFolder_.c_str());
    for (const std::string& plant : plants_) DeleteOneFile(plant);
    DeleteOneFile(marker_);
    RemoveEmptyFolder(currentFolder_);
  }

  std::string currentFolder_, previousFolder_, marker_;
  std::string plants_[2];
};

TEST_F(PlantedDllTest, VersionDllComesFromTheSystemFolder) {
  HMODULE version = LoadSystemDll(SystemDll::Version);
  ASSERT_NE(version, nullptr);
  char loadedPath[MAX_PATH] = "";
  GetModuleFileNameA(version, loadedPath, MAX_PATH);
  FreeLibrary(version);
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  EXPECT_EQ(Upper(loadedPath), Upper(system + "\\Version.dll"));
  EXPECT_FALSE(FindEntryExists(marker_)) << "the planted version.dll was loaded";
}

TEST(SystemDllTest, EveryNamedDllLoadsFromTheSystemFolder) {
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  SystemDll dlls[] = {SystemDll::RichEdit20, SystemDll::RichEdit32, SystemDll::Version,
                      SystemDll::Kernel32,   SystemDll::ImageHlp,   SystemDll::SetupApi,
                      SystemDll::CommonControls};
  for (SystemDll dll : dlls) {
    HMODULE module = LoadSystemDll(dll);
    ASSERT_NE(module, nullptr) << SystemDllName(dll);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    EXPECT_EQ(Upper(FolderOf(path)), Upper(system + "\\")) << SystemDllName(dll);
    FreeLibrary(module);
  }
}

}  // namespace
}  // namespace quorvel::platform::win32
