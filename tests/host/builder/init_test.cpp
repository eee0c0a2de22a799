// Builder tests: init writes a product folder that check finds nothing in and
// build takes as it is; a new GUID every time; never over an existing product.
#include <regex>

#include "builder_fixture.h"

namespace quorvel::pack::testing {
namespace {

// The pattern wants a CRLF on both sides of the GUID line, and the dot does not match CR or LF, so
// the capture ends with the line. A text without such a line gives an empty match and the function
// returns "".
std::string GuidOf(const std::string& setupIni) {
  std::smatch match;
  std::regex_search(setupIni, match, std::regex("\r\nGUID = (.*)\r\n"));
  return match.size() > 1 ? match[1].str() : "";
}

TEST_F(BuilderTest, InitWritesAProductThatBuildsAsItIs) {
  // The space in the folder name has to come through unchanged, both into the title and into the
  // default folder.
  const std::string fresh = out + "/Text Tool";
  ToolRun run = Run({"init", fresh});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* name : {"setup.ini", "files/program.txt", "licence.txt", "readme.txt"})
    EXPECT_TRUE(Exists(fresh + "/" + name)) << name;
  const std::string setupIni = ReadFileBytes(fresh + "/setup.ini");
  EXPECT_NE(setupIni.find("\r\nTitel = Text Tool\r\n"), std::string::npos) << setupIni;
  EXPECT_NE(setupIni.find("\r\nDefaultDir = %ProgramFiles%Text Tool\r\n"), std::string::npos);
  // regex_match covers the whole string, so the braces are required and lower-case digits fail.
  // The fixed 4 and the class [89AB] are the version and variant digits of a random GUID.
  EXPECT_TRUE(std::regex_match(GuidOf(setupIni),
                               std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                          "[0-9A-F]{12}\\}")))
      << GuidOf(setupIni);

  // The check and the build below run with the language files of the source tree, and the finished
  // installer is expected to hold an english.lng.
  environment.builtInLanguagesDir = QUORVEL_SOURCE_DIR "/languages";
  run = Run({"check", fresh, "--strict"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  run = Run({"build", fresh, "-o", installer, "--stub", stub, "--strict"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  PackReader outer;
  ASSERT_EQ(outer.Open(installer, nullptr), 1);
  EXPECT_EQ(EntryNames(outer), (std::vector<std::string>{"english.lng", "licence.txt", "readme.txt",
                                                         "setup.ini", "setup.pck"}));
}

TEST_F(BuilderTest, InitMakesANewGuidEveryTime) {
  ASSERT_EQ(Run({"init", out + "/a"}).code, 0);
  ASSERT_EQ(Run({"init", out + "/b"}).code, 0);
  // Two files without a GUID line would both yield "", compare equal and fail here too, so this
  // also proves that a GUID was found.
  EXPECT_NE(GuidOf(ReadFileBytes(out + "/a/setup.ini")), GuidOf(ReadFileBytes(out + "/b/setup.ini")));
}

TEST_F(BuilderTest, InitWritesOnlyANewOrEmptyFolder) {
  // The bytes are kept from before the call, so that a refused init that still touched setup.ini
  // would show.
  const std::string before = ReadFileBytes(product + "/setup.ini");
  ToolRun run = Run({"init", product});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("exists and is not an empty folder"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(product + "/setup.ini"), before);
  // A path that is a plain file is refused like a filled folder.
  EXPECT_EQ(Run({"init", product + "/setup.ini"}).code, 1);

  std::filesystem::create_directories(out + "/empty");
  EXPECT_EQ(Run({"init", out + "/empty"}).code, 0);
  EXPECT_TRUE(Exists(out + "/empty/setup.ini"));
}

TEST_F(BuilderTest, InitTitlesTheProductAfterItsFolder) {
  // A colon cannot stand in a Windows file name, so "a:b" falls back to "My Product". A trailing
  // slash must not leave the title empty, and "x/../Other" must be titled by its last part.
  struct Case {
    std::string folder, title;
  } cases[] = {{out + "/a:b", "My Product"}, {out + "/Tool/", "Tool"}, {out + "/x/../Other", "Other"}};
  for (const Case& c : cases) {
    ASSERT_EQ(Run({"init", c.folder}).code, 0) << c.folder;
    EXPECT_NE(ReadFileBytes(c.folder + "/setup.ini").find("\r\nTitel = " + c.title + "\r\n"),
              std::string::npos)
        << c.folder;
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
