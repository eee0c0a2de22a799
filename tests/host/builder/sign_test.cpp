// Builder tests: build --sign COMMAND. The command runs through /bin/sh
// with %1 the quoted path, first on the packed Uninstall.exe, then on the
// finished installer; a command that fails, or that leaves no program or no
// findable pack, fails the build and leaves nothing at -o. The test's
// "signatures" are bytes appended where a signing tool would put them.
#include <filesystem>

#include "builder_fixture.h"
#include "local_files.h"
#include "sign_command.h"

namespace quorvel::pack::testing {
namespace {

class SignTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    WriteFileAt(std::filesystem::path(stub).parent_path().string() + "/Uninstall.exe",
                TestProgram("uninstaller"));
    log = out + "/sign.log";
  }

  ToolRun BuildSigned(const std::string& command) {
    return Run({"build", product, "-o", installer, "--stub", stub, "--sign", command});
  }

  std::string log;
};

TEST(SignCommand, ThePathReplacesEveryMarkQuotedForTheShell) {
  const struct {
    const char* command;
    const char* path;
    const char* line;
  } cases[] = {
      {"sign %1", "/tmp/a b/setup.exe", "sign '/tmp/a b/setup.exe'"},
      {"sign -in %1 -out %1.signed && mv %1.signed %1", "/t/x.exe",
       "sign -in '/t/x.exe' -out '/t/x.exe'.signed && mv '/t/x.exe'.signed '/t/x.exe'"},
      {"sign %1", "/it's/$HOME/`x`.exe", "sign '/it'\\''s/$HOME/`x`.exe'"},
      {"100%% %2 %1%1", "/p", "100%% %2 '/p''/p'"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignCommandLine(c.command, c.path), c.line) << c.command;
  EXPECT_TRUE(NamesTheFile("signtool sign %1"));
  EXPECT_FALSE(NamesTheFile("signtool sign %2"));
}

TEST_F(SignTest, TheUninstallerIsSignedFirstThenTheInstallerBeforeItTakesItsPlace) {
  // Appends "SIGNED" to the uninstaller, and logs each file it is given.
  const ToolRun run = BuildSigned("echo %1 >> '" + log + "'; case %1 in *Uninstall.exe) printf SIGNED >> %1;; esac");
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string calls = ReadFileBytes(log);
  const size_t newline = calls.find('\n');
  ASSERT_NE(newline, std::string::npos) << calls;
  EXPECT_EQ(calls.substr(0, newline).substr(newline - 14), "/Uninstall.exe") << calls;
  const std::string second = calls.substr(newline + 1);
  EXPECT_EQ(second.rfind(installer + ".", 0), 0u) << calls;  // the temporary file beside -o
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2) << calls;
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  const std::string uninstaller = ReadFileBytes(out + "/inner/Uninstall.exe");
  ASSERT_GE(uninstaller.size(), 6u);
  EXPECT_EQ(uninstaller.substr(uninstaller.size() - 6), "SIGNED");
  // Its resources were written before it was signed.
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(Bytes(uninstaller.substr(0, uninstaller.size() - 6)), &layout, &resources);
  EXPECT_NE(FindResource(resources, pe::kTypeVersion, 1), nullptr);
}

TEST_F(SignTest, AFailingCommandFailsTheBuildWithItsOutputAndLeavesNothing) {
  const struct {
    const char* name;
    std::string command;
    std::vector<std::string> said;  // in the error stream
  } cases[] = {
      {"non-zero exit on the uninstaller", ": %1; echo no key here; exit 3",
       {"--sign failed on Uninstall.exe with exit code 3", "\n  no key here"}},
      {"non-zero exit on the installer", "case %1 in *Uninstall.exe) ;; *) echo bad >&2; exit 4;; esac",
       {"--sign failed on the installer with exit code 4", "\n  bad"}},
      {"no program any more", "echo broken > %1",
       {"--sign damaged Uninstall.exe: it is no Windows program (no MZ header)", "(it printed nothing)"}},
      {"a signature before the pack's trailer is lost", "printf SIGNED >> %1",
       {"after --sign the installer's pack is no longer found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = BuildSigned(c.command);
    EXPECT_EQ(run.code, 1);
    for (const std::string& text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(installer));
    std::vector<std::string> left;
    std::string error;
    ASSERT_TRUE(ListLocalFolder(out, &left, &error));
    EXPECT_EQ(left, std::vector<std::string>{}) << "a temporary file stays";
  }
}

TEST_F(SignTest, ACommandThatDoesNotNameTheFileIsAUsageError) {
  const ToolRun run = BuildSigned("signtool sign /a setup.exe");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("--sign takes a command that names the file to sign as %1"), std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(installer));
}

}  // namespace
}  // namespace quorvel::pack::testing
