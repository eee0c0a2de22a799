// Win32 platform layer tests, safe DLL loading. A probe program lives beside
// a planted "version.dll" (also its current folder) and loads "Version.dll":
// by plain name it gets the planted one, which shows the plant works; through
// LoadSystemDll, or by name after the search restriction, it must get the
// System folder's. (Wine resolves the plain load to the planted file's path
// but runs its built-in code there, so the DLL's marker file shows only on
// Windows; the module's path tells on both.)
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/files.h"
#include "platform/processes.h"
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

TEST(PlantedDllTest, OnlyThePlainLoadFindsThePlantedDll) {
  std::string planted = FolderOf(ModulePath()) + "planted\\";
  ASSERT_TRUE(FindEntryExists(planted + "version.dll"));
  std::string marker = TemporaryFolder() + "quorvel-planted-" +
                       std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(SetEnvironmentValue("QUORVEL_PLANTED_MARKER", marker));
  struct Case {
    const char* mode;
    uint32_t exitCode;  // 0: System folder, 1: elsewhere
  } cases[] = {{"plain", 1}, {"guarded", 0}, {"restricted", 0}};
  for (const Case& c : cases) {
    DeleteOneFile(marker);
    StartedProcess probe;
    ASSERT_TRUE(StartProcess("\"" + planted + "plant_probe.exe\" " + c.mode, planted, &probe));
    WaitForProcessEnd(probe.process);
    uint32_t exitCode = 99;
    ASSERT_TRUE(ProcessExitCode(probe.process, &exitCode));
    CloseProcessHandle(probe.process);
    EXPECT_EQ(exitCode, c.exitCode) << c.mode;
    if (c.exitCode == 0) {
      EXPECT_FALSE(FindEntryExists(marker)) << c.mode << ": planted DLL ran";
    }
  }
  DeleteOneFile(marker);
}

TEST(SystemDllTest, EveryNamedDllLoadsFromTheSystemFolder) {
  std::string system;
  ASSERT_TRUE(SystemFolderPath(&system));
  SystemDll dlls[] = {SystemDll::RichEdit20, SystemDll::RichEdit32, SystemDll::Version,
                      SystemDll::Kernel32,   SystemDll::ImageHlp,   SystemDll::SetupApi,
                      SystemDll::CommonControls, SystemDll::OleAutomation};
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
