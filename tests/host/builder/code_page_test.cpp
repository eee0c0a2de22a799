// Builder tests: a product written in UTF-8 reaches the installer in its
// code page: the texts it reads (not RTF, not the product's own files), the
// names, and what list and extract show back; and where a character does
// not fit, the build stops and names it.
#include "builder_fixture.h"

namespace quorvel::pack::testing {
namespace {

constexpr const char* kGermanIni =
    "[Info]\r\nTitel = M\xC3\xBCller Werkzeuge\r\nAuthor = J\xC3\xBCrgen Wei\xC3\x9F\r\n"
    "Version = 2.5\r\n[Settings]\r\nLanguage = eigene.lng#7|english.lng#9|\r\n"
    "[Task]\r\nScriptFile = ende.vbs\r\n";
constexpr const char* kGermanIniIn1252 =
    "[Info]\r\nTitel = M\xFCller Werkzeuge\r\nAuthor = J\xFCrgen Wei\xDF\r\n"
    "Version = 2.5\r\n[Settings]\r\nLanguage = eigene.lng#7|english.lng#9|\r\n"
    "[Task]\r\nScriptFile = ende.vbs\r\n";

TEST_F(BuilderTest, TextsInUtf8AreConvertedAndOthersStayAsWritten) {
  struct Case {
    const char* what;
    const char* file;       // in the product folder
    std::string written;
    std::string packed;     // what the installer gets
    const char* codePage;   // --codepage, or empty
  } cases[] = {
      {"setup.ini", "setup.ini", kGermanIni, kGermanIniIn1252, ""},
      {"setup.ini with a byte-order mark", "setup.ini", std::string("\xEF\xBB\xBF") + kGermanIni,
       kGermanIniIn1252, ""},
      {"setup.ini written in 1252 already", "setup.ini", kGermanIniIn1252, kGermanIniIn1252, ""},
      {"a licence", "licence.txt", "Lizenz f\xC3\xBCr alle\r\n", "Lizenz f\xFCr alle\r\n", ""},
      {"an RTF licence stays", "licence.rtf", "{\\rtf1 f\xC3\xBCr}", "{\\rtf1 f\xC3\xBCr}", ""},
      {"a readme in Russian", "readme.txt", "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8", "1251"},
      {"the product's own language file", "eigene.lng", "[Buttons]\r\nNext = Z\xC3\xBCruck\r\n",
       "[Buttons]\r\nNext = Z\xFCruck\r\n", ""},
      {"the script", "ende.vbs", "MsgBox \"Gr\xC3\xBC\xC3\x9F" "e\"\r\n",
       "MsgBox \"Gr\xFC\xDF" "e\"\r\n", ""},
      {"another top-level file is the product's", "notes.txt", "f\xC3\xBCr", "f\xC3\xBCr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // German does not fit 1251: a case in another code page has a plain setup.ini.
    WriteFileAt(product + "/setup.ini", *c.codePage == '\0' ? kGermanIni : kSetupIni);
    WriteFileAt(product + "/eigene.lng", "[Buttons]\r\nNext = Next\r\n");
    WriteFileAt(product + "/ende.vbs", "' the end\r\n");
    WriteFileAt(product + "/" + c.file, c.written);
    std::vector<std::string> args = {"build", product, "-o", installer, "--stub", stub};
    if (*c.codePage != '\0') args.insert(args.end(), {"--codepage", c.codePage});
    ToolRun run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    ExtractOuter(out + "/outer");
    EXPECT_EQ(ReadFileBytes(out + "/outer/" + c.file), c.packed);
    std::filesystem::remove(product + "/" + c.file);
    std::filesystem::remove_all(out + "/outer");
  }
}

TEST_F(BuilderTest, NamesAndTheUninstallLogAreInTheCodePage) {
  WriteFileAt(product + "/setup.ini", kGermanIni);
  WriteFileAt(product + "/eigene.lng", "[Buttons]\r\nNext = Next\r\n");
  WriteFileAt(product + "/ende.vbs", "' the end\r\n");
  WriteFileAt(product + "/files/M\xC3\xBCller Gr\xC3\xB6\xC3\x9F" "e.txt", "x");
  WriteFileAt(product + "/Bild \xC3\xBC.txt", "y");
  PackReader inner;
  BuildInstaller();
  ExtractInner(out + "/inner", &inner);
  EXPECT_TRUE(Exists(out + "/inner/M\xFCller Gr\xF6\xDF" "e.txt"));
  EXPECT_NE(ReadFileBytes(out + "/inner/uninstall.dat").find("ProgName = M\xFCller Werkzeuge"),
            std::string::npos);

  // list and extract show the names in UTF-8 again.
  ToolRun list = Run({"list", installer});
  EXPECT_NE(list.out.find("Bild \xC3\xBC.txt\n"), std::string::npos) << list.out;
  ToolRun extract = Run({"extract", installer, "-o", out + "/again"});
  ASSERT_EQ(extract.code, 0) << extract.err;
  EXPECT_TRUE(Exists(out + "/again/Bild \xC3\xBC.txt"));
  // Read in another code page, the same byte is another letter.
  list = Run({"list", installer, "--codepage", "1251"});
  EXPECT_NE(list.out.find("Bild \xD1\x8C.txt\n"), std::string::npos) << list.out;
}

TEST_F(BuilderTest, ANameTheCodePageCannotShowStopsTheExtraction) {
  // U+02DC is 0x98 in 1252, the one byte that 1251 leaves undefined.
  WriteFileAt(product + "/tilde \xCB\x9C.txt", "x");
  BuildInstaller();
  ToolRun list = Run({"list", installer, "--codepage", "1251"});
  EXPECT_NE(list.out.find("tilde \\x98.txt\n"), std::string::npos) << list.out;
  ToolRun run = Run({"extract", installer, "-o", out + "/x", "--codepage", "1251"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("tilde \\x98.txt has a name that code page 1251 cannot show"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(out + "/x/setup.ini"));
}

TEST_F(BuilderTest, ACharacterTheCodePageLacksIsAnErrorAtItsLine) {
  WriteFileAt(product + "/setup.ini",
              "[Info]\r\nTitel = \xE6\x97\xA5\xE6\x9C\xAC\r\n[Settings]\r\nLanguage = english.lng\r\n");
  ToolRun run = Build(installer);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("setup.ini:2: the character U+65E5 \"\xE6\x97\xA5\" is not in code page 1252"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(installer));
  ToolRun check = Run({"check", product});
  EXPECT_NE(check.out.find("setup.ini:2: code page: the character U+65E5"), std::string::npos)
      << check.out;
  // The other texts the build converts are checked too.
  WriteFileAt(product + "/setup.ini", kSetupIni);
  WriteFileAt(product + "/readme.txt", "ok\r\nnot \xE6\x97\xA5 here\r\n");
  check = Run({"check", product});
  EXPECT_NE(check.out.find("readme.txt:2: code page: the character U+65E5"), std::string::npos)
      << check.out;
  std::filesystem::remove(product + "/readme.txt");
  // The same text fits a code page that holds it: none here, so a Russian
  // title in 1252 fails the same way and in 1251 builds.
  WriteFileAt(product + "/setup.ini", "[Info]\r\nTitel = \xD0\x9F\r\n");
  EXPECT_EQ(Build(installer).code, 1);
  EXPECT_EQ(Run({"build", product, "-o", installer, "--stub", stub, "--codepage", "1251"}).code, 0);
}

}  // namespace
}  // namespace quorvel::pack::testing
