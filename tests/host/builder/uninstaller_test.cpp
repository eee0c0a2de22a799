// Builder tests: which Uninstall.exe goes into setup.pck beside
// uninstall.dat: the product's own (any letter case), else --uninstaller,
// else the one beside the stub; without any the build goes on with a note.
// The product's own is packed as it is; the builder's gets resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "text/ascii_case.h"

namespace quorvel::pack::testing {
namespace {

struct UninstallerCase {
  const char* name;
  std::function<std::vector<std::string>(BuilderTest&)> prepare;  // extra build options
  std::string entryName, content;  // "" entry: none in setup.pck; the program's marker
  bool noted;
};

// In this order: each case adds to what the one before left.
TEST_F(BuilderTest, UninstallerIsTheProductsOwnElseTheOptionElseTheOneBesideTheStub) {
  const std::vector<UninstallerCase> cases = {
      {"none at all: a note, and the build goes on", [](BuilderTest&) { return std::vector<std::string>{}; },
       "", "", true},
      {"beside the stub",
       [](BuilderTest& t) {
         WriteFileAt(std::filesystem::path(t.stub).parent_path().string() + "/Uninstall.exe",
                     TestProgram("stub's"));
         return std::vector<std::string>{};
       },
       "Uninstall.exe", "stub's", false},
      {"the option wins over the one beside the stub",
       [](BuilderTest& t) {
         WriteFileAt(t.out + "/other.exe", TestProgram("other"));
         return std::vector<std::string>{"--uninstaller", t.out + "/other.exe"};
       },
       "Uninstall.exe", "other", false},
      {"the product's own, in any letter case, wins over both",
       [](BuilderTest& t) {
         WriteFileAt(t.product + "/files/UNINSTALL.EXE", "own");
         return std::vector<std::string>{"--uninstaller", t.stub};
       },
       "UNINSTALL.EXE", "own", false},
  };
  for (const UninstallerCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuilderTest& t = *this;
    std::filesystem::remove_all(out + "/inner");
    std::filesystem::remove_all(out + "/outer");
    std::vector<std::string> args = {"build", t.product, "-o", t.installer, "--stub", t.stub};
    const std::vector<std::string> extra = c.prepare(t);
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find("no Uninstall.exe") != std::string::npos, c.noted) << run.out;
    PackReader inner;
    ExtractInner(out + "/inner", &inner);
    std::vector<std::string> uninstallers;
    for (const std::string& name : EntryNames(inner))
      if (SameIgnoringAsciiCase(name, "Uninstall.exe")) uninstallers.push_back(name);
    EXPECT_EQ(uninstallers, c.entryName.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.entryName});
    if (!c.entryName.empty()) {
      const std::string packed = ReadFileBytes(t.out + "/inner/" + c.entryName);
      if (c.entryName == "UNINSTALL.EXE") {
        EXPECT_EQ(packed, c.content);
      } else {
        EXPECT_EQ(packed.substr(kTestFileAlignment, c.content.size()), c.content);
      }
    }
    // The added uninstaller is no file of the product: the template does not list it.
    const bool listed = ReadFileBytes(t.out + "/inner/uninstall.dat").find("= UNINSTALL.EXE") !=
                        std::string::npos;
    EXPECT_EQ(listed, c.entryName == "UNINSTALL.EXE");
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
