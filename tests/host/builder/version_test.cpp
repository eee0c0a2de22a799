// Builder tests: --version names the version, the licence, and the stub and
// Uninstall.exe that build would take, found the same way, or says that
// there is none.
#include "builder_fixture.h"
#include "tool_version.h"

namespace quorvel::pack::testing {
namespace {

// "abc": the standard's vector, so the short hash is known.
constexpr const char* kAbcHash = "ba7816bf8f01";

TEST_F(BuilderTest, VersionNamesWhatBuildWouldTake) {
  const std::string bin = environment.executableDir;
  struct Case {
    const char* name;
    std::string stubVariable;
    std::vector<std::string> files;  // written with "abc"
    std::string stubLine, uninstallerLine;
  } cases[] = {
      {"nothing found", "", {}, "stub: not found\n", "Uninstall.exe: not found\n"},
      {"both beside the tool", "", {bin + "/setup-stub.exe", bin + "/Uninstall.exe"},
       "stub: " + bin + "/setup-stub.exe, 3 bytes, SHA-256 " + kAbcHash + "\n",
       "Uninstall.exe: " + bin + "/Uninstall.exe, 3 bytes, SHA-256 " + kAbcHash + "\n"},
      {"$QUORVEL_STUB first, its Uninstall.exe beside it", out + "/s.exe",
       {bin + "/setup-stub.exe", out + "/s.exe", out + "/Uninstall.exe"},
       "stub: " + out + "/s.exe, 3 bytes, SHA-256 " + kAbcHash + "\n",
       "Uninstall.exe: " + out + "/Uninstall.exe, 3 bytes, SHA-256 " + kAbcHash + "\n"},
      {"$QUORVEL_STUB names a missing file", out + "/gone.exe", {},
       "stub: cannot read " + out + "/gone.exe: No such file or directory\n", "Uninstall.exe: not found\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(bin);
    for (const std::string& file : c.files) WriteFileAt(file, "abc");
    environment.stubVariable = c.stubVariable;
    ToolRun run = Run({"--version"});
    EXPECT_EQ(run.code, kExitOk) << c.name;
    EXPECT_EQ(run.out, std::string("quorvel-pack ") + kToolVersion +
                           "\nCopyright (c) 2027 the Quorvel developers\n"
                           "Licence: zlib (see LICENSE; it asks no notice in the installers built)\n" +
                           c.stubLine + c.uninstallerLine)
        << c.name;
    for (const std::string& file : c.files) std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
