// Builder tests: the resources that the build writes into the stub and the
// packed Uninstall.exe (icon group, icons, version information), read back
// with the tests' own reader; the PE headers that must stay valid; the
// resources the programs bring that must stay; and what is refused.
#include <filesystem>

#include "builder_fixture.h"
#include "icon_file.h"
#include "pe_resource_writer.h"
#include "version_resource.h"

namespace quorvel::pack::testing {
namespace {

uint32_t OptionalField(const std::vector<uint8_t>& image, const pe::PeLayout& layout, size_t offset) {
  return pe::ReadLe32(&image[layout.optionalHeader + offset]);
}

// The images of an icon file, in file order, as the tests' own reading of
// the .ico layout gives them.
std::vector<std::string> IconImages(const std::string& file) {
  std::vector<std::string> images;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
  for (size_t i = 0; i < pe::ReadLe16(bytes + pe::kIconCountOffset); ++i) {
    const uint8_t* entry = bytes + pe::kIconHeaderSize + i * pe::kIconEntrySize;
    images.push_back(file.substr(pe::ReadLe32(entry + pe::kIconEntryFileOffsetOffset),
                                 pe::ReadLe32(entry + pe::kIconEntryBytesOffset)));
  }
  return images;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The icon group and its icons in `resources` are those of `iconFile`: one
// RT_ICON per image, in order, that the group names with its size.
void ExpectIcon(const std::vector<pe::Resource>& resources, const std::string& iconFile) {
  const std::vector<std::string> images = IconImages(iconFile);
  const pe::Resource* group = FindResource(resources, pe::kTypeGroupIcon, 1);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->bytes.size(), pe::kIconHeaderSize + images.size() * pe::kGroupIconEntrySize);
  EXPECT_EQ(pe::ReadLe16(&group->bytes[pe::kIconTypeOffset]), pe::kIconTypeIcon);
  EXPECT_EQ(pe::ReadLe16(&group->bytes[pe::kIconCountOffset]), images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const uint8_t* entry = &group->bytes[pe::kIconHeaderSize + i * pe::kGroupIconEntrySize];
    const uint8_t* fileEntry =
        reinterpret_cast<const uint8_t*>(iconFile.data()) + pe::kIconHeaderSize + i * pe::kIconEntrySize;
    EXPECT_TRUE(std::equal(entry, entry + 12, fileEntry)) << "image " << i;  // size, colours, bits
    const uint16_t id = pe::ReadLe16(entry + pe::kGroupIconEntryIdOffset);
    const pe::Resource* icon = FindResource(resources, pe::kTypeIcon, id);
    ASSERT_NE(icon, nullptr) << "icon " << id;
    EXPECT_EQ(Text(icon->bytes), images[i]) << "icon " << id;
  }
  size_t icons = 0;
  for (const pe::Resource& r : resources) icons += r.type.id == pe::kTypeIcon ? 1 : 0;
  EXPECT_EQ(icons, images.size());
}

VersionReadBack ReadVersion(const std::vector<pe::Resource>& resources) {
  VersionReadBack version;
  const pe::Resource* resource = FindResource(resources, pe::kTypeVersion, 1);
  EXPECT_NE(resource, nullptr);
  if (resource == nullptr) return version;
  EXPECT_EQ(pe::ReadLe16(resource->bytes.data()), resource->bytes.size());
  EXPECT_TRUE(VersionWalker(resource->bytes).Walk(&version));
  return version;
}

std::u16string Table(const VersionReadBack& version, const std::string& key) {
  auto found = version.strings.find("StringFileInfo\\000004B0\\" + key);
  return found == version.strings.end() ? u"(missing)" : found->second;
}

TEST_F(BuilderTest, TheStubGetsTheIconAndTheVersionInformation) {
  WriteFileAt(product + "/setup.ini",
              "[Info]\r\nTitel = Fixture Product\r\nVersion = 2.5.1 beta\r\nAuthor = Fixture Makers\r\n");
  const ToolRun run = Run({"build", product, "-o", installer, "--stub", stub, "--copyright",
                           "(c) 2027 Fixture Makers"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<uint8_t> image = StubPart(installer);
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(image, &layout, &resources);
  ExpectIcon(resources, ReadFileBytes(shippedIcon));
  const VersionReadBack version = ReadVersion(resources);
  EXPECT_EQ(version.signature, pe::kFixedInfoSignature);
  EXPECT_EQ(version.fileMs, 0x00020005u);
  EXPECT_EQ(version.fileLs, 0x00010000u);
  EXPECT_EQ(version.productMs, 0x00020005u);
  EXPECT_EQ(version.productLs, 0x00010000u);
  EXPECT_EQ(version.translation, "000004B0");
  const std::map<std::string, std::u16string> expected = {
      {"ProductName", u"Fixture Product"},     {"ProductVersion", u"2.5.1 beta"},
      {"FileVersion", u"2.5.1.0"},             {"CompanyName", u"Fixture Makers"},
      {"FileDescription", u"Fixture Product Setup"}, {"OriginalFilename", u"setup.exe"},
      {"LegalCopyright", u"(c) 2027 Fixture Makers"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Table(version, key), value) << key;
  EXPECT_EQ(version.strings.size(), expected.size());

  // The headers: one section more, at the end, named by the resource
  // directory; the image's size and its initialised data grow with it; no
  // checksum that would be wrong; no time stamps in the tree.
  ASSERT_EQ(layout.sections.size(), 2u);
  const pe::PeSection& section = layout.sections[1];
  EXPECT_EQ(section.name, ".rsrc");
  EXPECT_EQ(section.virtualAddress, 0x2000u);
  EXPECT_EQ(section.rawPointer, kStubSize);
  EXPECT_EQ(section.rawSize % kTestFileAlignment, 0u);
  EXPECT_EQ(layout.rawEnd, image.size());
  uint32_t rva = 0, size = 0;
  pe::ReadDataDirectory(image, layout, pe::kResourceDirectoryIndex, &rva, &size);
  EXPECT_EQ(rva, section.virtualAddress);
  EXPECT_EQ(size, section.virtualSize);
  EXPECT_EQ(OptionalField(image, layout, pe::kOptionalImageSizeOffset),
            (section.virtualAddress + section.virtualSize + 0xFFF) / 0x1000 * 0x1000);
  EXPECT_EQ(OptionalField(image, layout, pe::kOptionalInitializedDataSizeOffset), section.rawSize);
  EXPECT_EQ(OptionalField(image, layout, pe::kOptionalCheckSumOffset), 0u);
  EXPECT_EQ(pe::ReadLe32(&image[section.rawPointer + pe::kResourceTableTimeOffset]), 0u);
}

TEST_F(BuilderTest, ThePackedUninstallerGetsTheSameLookAsAnUninstaller) {
  WriteFileAt(std::filesystem::path(stub).parent_path().string() + "/Uninstall.exe",
              TestProgram("uninstaller"));
  WriteFileAt(product + "/setup.ico", TestIconFile({48}, 'p'));
  BuildInstaller();
  PackReader inner;
  ExtractInner(out + "/inner", &inner);
  const std::string uninstaller = ReadFileBytes(out + "/inner/Uninstall.exe");
  EXPECT_EQ(uninstaller.substr(kTestFileAlignment, 11), "uninstaller");
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(Bytes(uninstaller), &layout, &resources);
  ExpectIcon(resources, ReadFileBytes(product + "/setup.ico"));
  const VersionReadBack version = ReadVersion(resources);
  EXPECT_EQ(Table(version, "FileDescription"), u"Fixture Product Uninstall");
  EXPECT_EQ(Table(version, "OriginalFilename"), u"Uninstall.exe");
  EXPECT_EQ(Table(version, "ProductName"), u"Fixture Product");
  EXPECT_EQ(Table(version, "ProductVersion"), u"2.5");
  EXPECT_EQ(Table(version, "CompanyName"), u"");
  EXPECT_EQ(Table(version, "LegalCopyright"), u"");
}

TEST_F(BuilderTest, TheIconIsTheOptionElseTheProductsElseTheBuildersOwn) {
  struct Case {
    const char* name;
    std::function<std::vector<std::string>(BuilderTest&)> prepare;  // extra build options
    std::string iconFile;  // relative to the test's folder
  };
  // In this order: each case adds to what the one before left.
  const std::vector<Case> cases = {
      {"the builder's own", [](BuilderTest&) { return std::vector<std::string>{}; }, "quorvel-setup.ico"},
      {"the product's setup.ico, in any letter case",
       [](BuilderTest& t) {
         WriteFileAt(t.product + "/Setup.ICO", TestIconFile({16, 24, 256}, 'p'));
         return std::vector<std::string>{};
       },
       "product/Setup.ICO"},
      {"--icon wins over both",
       [](BuilderTest& t) {
         WriteFileAt(t.out + "/option.ico", TestIconFile({20}, 'o'));
         return std::vector<std::string>{"--icon", t.out + "/option.ico"};
       },
       "out/option.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"build", product, "-o", installer, "--stub", stub};
    const std::vector<std::string> extra = c.prepare(*this);
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    pe::PeLayout layout;
    std::vector<pe::Resource> resources;
    ReadProgram(StubPart(installer), &layout, &resources);
    ExpectIcon(resources, ReadFileBytes(std::filesystem::path(shippedIcon).parent_path().string() +
                                        "/" + c.iconFile));
  }
}

TEST_F(BuilderTest, AMalformedIconIsABuildErrorThatLeavesNothing) {
  const std::string good = TestIconFile({16, 32});
  std::string wrongType = good, noImages = good, outside = good, shortList = good, notAnImage = good;
  PutLe16(&wrongType, pe::kIconTypeOffset, 2);  // a cursor file
  PutLe16(&noImages, pe::kIconCountOffset, 0);
  PutLe32(&outside, pe::kIconHeaderSize + pe::kIconEntrySize + pe::kIconEntryBytesOffset,
          uint32_t(good.size()));
  PutLe16(&shortList, pe::kIconCountOffset, 2000);
  notAnImage[pe::kIconHeaderSize + 2 * pe::kIconEntrySize] = 'X';  // the first DIB header
  const struct {
    const char* name;
    std::string bytes, message;
  } cases[] = {
      {"empty", "", "no .ico header"},
      {"a cursor", wrongType, "no .ico header"},
      {"no images", noImages, "holds no image"},
      {"a list longer than the file", shortList, "list of images is cut short"},
      {"an image beyond the end", outside, "image 2 of 2 lies outside the file"},
      {"neither PNG nor bitmap", notAnImage, "image 1 of 2 is neither a PNG nor a bitmap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileAt(out + "/bad.ico", c.bytes);
    const ToolRun run = Run({"build", product, "-o", installer, "--stub", stub, "--icon", out + "/bad.ico"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("the icon " + out + "/bad.ico cannot be used: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(installer));
  }
  const ToolRun missing = Run({"build", product, "-o", installer, "--stub", stub, "--icon", out + "/none.ico"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.ico"), std::string::npos) << missing.err;
  std::filesystem::remove(shippedIcon);
  const ToolRun noIcon = Build(installer);
  EXPECT_EQ(noIcon.code, 1);
  EXPECT_NE(noIcon.err.find("no installer icon"), std::string::npos) << noIcon.err;
  EXPECT_FALSE(Exists(installer));
}

TEST(VersionNumbers, TheLeadingNumbersOfTheVersionText) {
  const struct {
    const char* text;
    uint16_t parts[4];
  } cases[] = {
      {"2.5.1", {2, 5, 1, 0}},        {"10.2 beta", {10, 2, 0, 0}},  {"1.2.3.4.5", {1, 2, 3, 4}},
      {"7", {7, 0, 0, 0}},            {"3.", {3, 0, 0, 0}},          {"1..2", {1, 0, 0, 0}},
      {"v2.0", {0, 0, 0, 0}},         {"", {0, 0, 0, 0}},            {"65535.1", {65535, 1, 0, 0}},
      {"65536.1", {0, 0, 0, 0}},      {"1.99999", {1, 0, 0, 0}},     {"2024-10-01", {2024, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const pe::VersionNumbers numbers = pe::LeadingVersionNumbers(c.text);
    EXPECT_EQ(std::vector<uint16_t>(numbers.parts, numbers.parts + 4),
              std::vector<uint16_t>(c.parts, c.parts + 4))
        << c.text;
  }
}

// The description's texts are in the build's code page; Windows reads UTF-16.
TEST_F(BuilderTest, VersionTextsAreConvertedFromTheCodePage) {
  WriteFileAt(product + "/setup.ini",
              "[Info]\r\nTitel = Caf\xE9 \x80\r\nVersion = 1.0\r\nAuthor = M\xFCller\r\n");
  const ToolRun run = Run({"build", product, "-o", installer, "--stub", stub, "--copyright",
                           "\xC2\xA9 M\xC3\xBCller"});
  ASSERT_EQ(run.code, 0) << run.err;
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(StubPart(installer), &layout, &resources);
  const VersionReadBack version = ReadVersion(resources);
  EXPECT_EQ(Table(version, "ProductName"), u"Caf\u00E9 \u20AC");
  EXPECT_EQ(Table(version, "CompanyName"), u"M\u00FCller");
  EXPECT_EQ(Table(version, "LegalCopyright"), u"\u00A9 M\u00FCller");

  WriteFileAt(product + "/setup.ini", "[Info]\r\nTitel = Bad \x81 byte\r\n");
  const ToolRun undefined = Build(installer);
  EXPECT_EQ(undefined.code, 1);
  EXPECT_NE(undefined.err.find("Info/Titel: the byte 0x81"), std::string::npos) << undefined.err;
}

// A description written in UTF-8 is converted to the build's code page
// first; its texts reach the version resource as the installer shows them.
TEST_F(BuilderTest, AUtf8DescriptionReachesTheVersionTextsThroughTheBuildsCodePage) {
  WriteFileAt(product + "/setup.ini",
              "[Info]\r\nTitel = \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0\r\n"  // "Карта"
              "Author = \xD0\x9C\xD0\xB8\xD1\x80\r\nVersion = 3.1\r\n");          // "Мир"
  const ToolRun run = Run({"build", product, "-o", installer, "--stub", stub, "--codepage", "1251",
                           "--copyright", "\xC2\xA9 \xD0\x9C\xD0\xB8\xD1\x80"});
  ASSERT_EQ(run.code, 0) << run.err;
  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  ReadProgram(StubPart(installer), &layout, &resources);
  const VersionReadBack version = ReadVersion(resources);
  EXPECT_EQ(Table(version, "ProductName"), u"\u041A\u0430\u0440\u0442\u0430");
  EXPECT_EQ(Table(version, "FileDescription"), u"\u041A\u0430\u0440\u0442\u0430 Setup");
  EXPECT_EQ(Table(version, "CompanyName"), u"\u041C\u0438\u0440");
  EXPECT_EQ(Table(version, "LegalCopyright"), u"\u00A9 \u041C\u0438\u0440");
  // A character that code page 1251 lacks cannot be shown, so is refused.
  const ToolRun greek = Run({"build", product, "-o", installer, "--stub", stub, "--codepage", "1251",
                             "--copyright", "\xCE\xA9"});
  EXPECT_EQ(greek.code, 1);
  EXPECT_NE(greek.err.find("--copyright: U+03A9 is not in code page 1251"), std::string::npos) << greek.err;
}

// A stub that brings resources of its own (a manifest, a named type): they
// stay beside the builder's, in a tree laid out anew.
TEST_F(BuilderTest, TheStubsOwnResourcesStay) {
  std::vector<uint8_t> program = Bytes(TestProgram(kStubMarker));
  pe::Resource manifest;
  manifest.type.id = pe::kTypeManifest;
  manifest.name.id = 1;
  manifest.language = 0x0409;
  manifest.bytes = Bytes("<assembly>the stub's manifest</assembly>");
  pe::Resource named;
  named.type.name = u"QUORVEL";
  named.name.name = u"DATA";
  named.bytes = Bytes("named data");
  pe::Resource oldIcon;  // replaced: the product's icon is the only one
  oldIcon.type.id = pe::kTypeIcon;
  oldIcon.name.id = 7;
  oldIcon.bytes = Bytes("an old icon");
  std::string error;
  ASSERT_TRUE(pe::WriteResources(&program, {manifest, named, oldIcon}, &error)) << error;
  WriteFileAt(stub, Text(program));
  BuildInstaller();

  pe::PeLayout layout;
  std::vector<pe::Resource> resources;
  const std::vector<uint8_t> built = StubPart(installer);
  ReadProgram(built, &layout, &resources);
  const pe::Resource* keptManifest = FindResource(resources, pe::kTypeManifest, 1);
  ASSERT_NE(keptManifest, nullptr);
  EXPECT_EQ(keptManifest->language, 0x0409);
  EXPECT_EQ(Text(keptManifest->bytes), Text(manifest.bytes));
  ASSERT_FALSE(resources.empty());
  EXPECT_EQ(resources[0].type.name, u"QUORVEL");  // named types come first
  EXPECT_EQ(resources[0].name.name, u"DATA");
  EXPECT_EQ(Text(resources[0].bytes), "named data");
  EXPECT_EQ(FindResource(resources, pe::kTypeIcon, 7), nullptr);
  ExpectIcon(resources, ReadFileBytes(shippedIcon));
  // The stub's resource section was its last: the new tree took its place.
  EXPECT_EQ(layout.sections.size(), 2u);
  EXPECT_EQ(layout.sections[1].rawPointer, kStubSize);
}

// The resource section of a linked program usually lies before .reloc: the
// new tree then goes into a section of its own at the end.
TEST(ResourceWriter, ASectionBehindTheResourcesMakesANewSectionAndKeepsItsBytes) {
  std::vector<uint8_t> program = Bytes(TestProgram("code"));
  pe::Resource manifest;
  manifest.type.id = pe::kTypeManifest;
  manifest.name.id = 1;
  manifest.bytes = Bytes("<assembly/>");
  std::string error;
  ASSERT_TRUE(pe::WriteResources(&program, {manifest}, &error)) << error;
  // A ".reloc" section behind .rsrc, as the linker places it.
  pe::PeLayout layout;
  ASSERT_TRUE(pe::ReadPeLayout(program, &layout, &error)) << error;
  const size_t header = layout.sectionTable + 2 * pe::kSectionHeaderSize;
  const uint32_t relocRva = 0x3000, relocRaw = uint32_t(program.size());
  std::copy_n(".reloc", 6, program.begin() + long(header));
  pe::WriteLe32(&program[header + pe::kSectionVirtualSizeOffset], 0x10);
  pe::WriteLe32(&program[header + pe::kSectionVirtualAddressOffset], relocRva);
  pe::WriteLe32(&program[header + pe::kSectionRawSizeOffset], kTestFileAlignment);
  pe::WriteLe32(&program[header + pe::kSectionRawPointerOffset], relocRaw);
  pe::WriteLe16(&program[layout.optionalHeader - pe::kCoffHeaderSize + pe::kCoffSectionCountOffset], 3);
  pe::WriteLe32(&program[layout.optionalHeader + pe::kOptionalImageSizeOffset], 0x4000);
  program.resize(program.size() + kTestFileAlignment, 'R');
  const std::vector<uint8_t> before = program;

  pe::Resource version = pe::VersionResource(pe::LeadingVersionNumbers("1.2"), {{u"ProductName", u"P"}});
  ASSERT_TRUE(pe::WriteResources(&program, {version}, &error)) << error;
  std::vector<pe::Resource> resources;
  ReadProgram(program, &layout, &resources);
  ASSERT_EQ(layout.sections.size(), 4u);
  EXPECT_EQ(layout.sections[3].name, ".rsrc2");
  EXPECT_EQ(layout.sections[3].virtualAddress, 0x4000u);
  EXPECT_EQ(layout.sections[3].rawPointer, before.size());
  EXPECT_EQ(pe::ReadLe32(&program[layout.optionalHeader + pe::kOptionalImageSizeOffset]), 0x5000u);
  // Everything before the new section is as it was, but for the headers.
  EXPECT_TRUE(std::equal(before.begin() + kTestFileAlignment, before.end(), program.begin() + kTestFileAlignment));
  ASSERT_NE(FindResource(resources, pe::kTypeManifest, 1), nullptr);
  EXPECT_EQ(Text(FindResource(resources, pe::kTypeManifest, 1)->bytes), "<assembly/>");
  EXPECT_NE(FindResource(resources, pe::kTypeVersion, 1), nullptr);

  // Written again, the last section is the tree's: it is replaced, and the
  // result is the same as writing once.
  const std::vector<uint8_t> once = program;
  ASSERT_TRUE(pe::WriteResources(&program, {version}, &error)) << error;
  EXPECT_EQ(program, once);
}

// A tree inside a section that holds more (code, here) is read, but that
// section is never overwritten, even as the last one.
TEST(ResourceWriter, ATreeInsideTheCodeSectionIsReadAndTheCodeKept) {
  std::vector<uint8_t> program = Bytes(TestProgram("code"));
  pe::PeLayout layout;
  std::string error;
  ASSERT_TRUE(pe::ReadPeLayout(program, &layout, &error)) << error;
  // An empty resource table 0x100 bytes into .text.
  pe::WriteDataDirectory(&program, layout, pe::kResourceDirectoryIndex, 0x1100, pe::kResourceTableSize);
  const std::vector<uint8_t> before = program;
  ASSERT_TRUE(pe::WriteResources(&program, {pe::VersionResource(pe::VersionNumbers(), {})}, &error)) << error;
  std::vector<pe::Resource> resources;
  ReadProgram(program, &layout, &resources);
  ASSERT_EQ(layout.sections.size(), 2u);
  EXPECT_EQ(layout.sections[1].name, ".rsrc");
  EXPECT_TRUE(std::equal(before.begin() + kTestFileAlignment, before.end(), program.begin() + kTestFileAlignment));
  EXPECT_NE(FindResource(resources, pe::kTypeVersion, 1), nullptr);
}

TEST(ResourceWriter, ProgramsItCannotChangeSafelyAreRefusedUnchanged) {
  const std::vector<uint8_t> good = Bytes(TestProgram("code"));
  std::vector<uint8_t> signedProgram = good, withOverlay = good, noRoom = good, notPe = good,
                       cutShort = good, tableOutside = good, endOfSpace = good, wideAlignment = good,
                       overHeaders = good;
  pe::PeLayout layout;
  std::string error;
  ASSERT_TRUE(pe::ReadPeLayout(good, &layout, &error));
  pe::WriteDataDirectory(&signedProgram, layout, pe::kCertificateDirectoryIndex, 0x400, 0x100);
  withOverlay.push_back('x');
  noRoom[layout.sectionTable + pe::kSectionHeaderSize] = 1;  // something lives after the table
  notPe[0] = 'Z';
  cutShort.resize(0x300);
  pe::WriteLe32(&tableOutside[layout.optionalHeader + pe::kOptionalHeadersSizeOffset], 0x100);
  pe::WriteLe32(&endOfSpace[layout.sections[0].headerOffset + pe::kSectionVirtualAddressOffset], 0xFFFFF000);
  pe::WriteLe32(&overHeaders[layout.sections[0].headerOffset + pe::kSectionVirtualAddressOffset], 0);
  pe::WriteLe32(&wideAlignment[layout.optionalHeader + pe::kOptionalFileAlignmentOffset], 0x20000);
  pe::WriteLe32(&wideAlignment[layout.optionalHeader + pe::kOptionalSectionAlignmentOffset], 0x20000);
  const struct {
    const char* name;
    std::vector<uint8_t> program;
    std::string message;
  } cases[] = {
      {"signed", signedProgram, "it is signed already"},
      {"data after its sections", withOverlay, "it carries data after its sections"},
      {"no room for a section header", noRoom, "its headers have no room for one more section"},
      {"no MZ header", notPe, "it is no Windows program (no MZ header)"},
      {"a section beyond the end", cutShort, "its section .text lies beyond the end of the file"},
      {"a section table beyond the headers", tableOutside, "its section table lies outside its headers"},
      {"a section at the end of the address space", endOfSpace, "its sections leave no room"},
      {"a file alignment of 128 KB", wideAlignment, "its PE headers are damaged"},
      {"a section mapped over the headers", overHeaders, "its section .text overlaps its headers"},
  };
  pe::Resource version = pe::VersionResource(pe::VersionNumbers(), {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> program = c.program;
    EXPECT_FALSE(pe::WriteResources(&program, {version}, &error));
    EXPECT_EQ(error.find(c.message), 0u) << error;
    EXPECT_EQ(program, c.program);
  }
}

TEST_F(BuilderTest, AStubThatIsNoProgramIsABuildError) {
  WriteFileAt(stub, "MZ" + std::string(998, '\x90'));
  const ToolRun run = Build(installer);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cannot write the icon and version into the setup stub: it is no Windows "
                         "program (no PE header)"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(installer));
}

}  // namespace
}  // namespace quorvel::pack::testing
