// Payload tests: finding the pack in a signed installer. A tiny PE header
// is written by the test, its security directory pointing at a certificate
// table appended after the pack (with alignment padding); the pack must be
// found before the table, and malformed headers must not mislead the search.
#include "payload/pack_locator.h"

#include <gtest/gtest.h>

#include "pack_test_files.h"
#include "payload/pack_reader.h"

namespace quorvel {
namespace {

using testing::AssemblePack;
using testing::Bytes;
using testing::BytesOf;
using testing::RawFile;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// Builds small signed installers in memory and checks that the end of the pack is found in front
// of the certificate table. SignedInstaller appends stub, pack, padding and table in file order,
// because each offset is the file's size at that moment, and then lets the case change the
// finished bytes. Each row is tried twice, with FindPackEnd on an open handle and with PackReader
// on the path, and a found pack is also extracted. A separate test covers a pack that ends the
// file, where no header is needed. The stub's 512 bytes have room for the headers of both formats.
constexpr uint32_t kStubSize = 512;
constexpr uint32_t kPeOffset = 0x80;
// The optional header follows the 4-byte signature and the 20-byte file header: 128 + 24 = 152.
constexpr uint32_t kOptionalOffset = kPeOffset + 4 + 20;

// The defaults describe a good PE32 installer, so a row names just what differs from it.
struct SignedCase {
  const char* name;
  uint16_t optionalMagic = 0x10B;
  uint32_t padding = 0;
  bool found = true;
  // Changes to the file after it is laid out: (file, offset of the table).
  void (*spoil)(Bytes*, uint32_t) = nullptr;
};

// The data directories start 96 bytes into a PE32 optional header and 112 bytes into a PE32+ one.
// Each takes 8 bytes and security has index 4, which gives 152 + 96 + 32 = 280 or 152 + 112 + 32 =
// 296.
uint32_t SecurityEntryOffset(uint16_t magic) {
  return kOptionalOffset + (magic == 0x20B ? 112 : 96) + 4 * 8;
}

// Stub with PE headers, the pack, `padding` zero bytes, a certificate table.
Bytes SignedInstaller(const SignedCase& c, uint32_t* tableOffset) {
  // Zero-filled, so header fields that are not set below read as 0.
  Bytes file(kStubSize, 0);
  file[0] = 'M';
  file[1] = 'Z';
  format::WriteLe32(&file[0x3C], kPeOffset);
  file[kPeOffset] = 'P';
  file[kPeOffset + 1] = 'E';
  file[kPeOffset + 4] = 0x4C;  // i386
  file[kPeOffset + 5] = 0x01;
  // Fixed part plus 16 directories of 8 bytes: 96 + 128 = 224, or 112 + 128 = 240.
  const uint16_t optionalSize = c.optionalMagic == 0x20B ? 240 : 224;
  file[kPeOffset + 4 + 16] = uint8_t(optionalSize);
  file[kPeOffset + 4 + 17] = uint8_t(optionalSize >> 8);
  file[kOptionalOffset] = uint8_t(c.optionalMagic);
  file[kOptionalOffset + 1] = uint8_t(c.optionalMagic >> 8);
  // The number of data directories sits in the last 4 bytes before the directories themselves.
  format::WriteLe32(&file[kOptionalOffset + (c.optionalMagic == 0x20B ? 108 : 92)], 16);

  // The second argument is the place in the file where the pack will start; it must equal the size
  // of the stub, to which the pack is appended next.
  Bytes pack = AssemblePack({RawFile("setup.ini", "[Info]\r\n"), RawFile("setup.pck", "inner")},
                            kStubSize);
  file.insert(file.end(), pack.begin(), pack.end());
  file.insert(file.end(), c.padding, 0);
  *tableOffset = uint32_t(file.size());
  Bytes table = BytesOf("certificate table: length, revision, type, PKCS#7 bytes");
  file.insert(file.end(), table.begin(), table.end());
  // Unlike the other directories, this one holds a file offset and not an address in the loaded
  // image.
  format::WriteLe32(&file[SecurityEntryOffset(c.optionalMagic)], *tableOffset);
  format::WriteLe32(&file[SecurityEntryOffset(c.optionalMagic) + 4], uint32_t(table.size()));
  // Comes last so that nothing written above undoes the change; the table offset passed in is the
  // one from before it.
  if (c.spoil != nullptr) c.spoil(&file, *tableOffset);
  return file;
}

// Up to 7 zero bytes may lie between pack and table, as much as alignment to 8 can need; 8 are
// refused. In the bad rows, 4 directories stop just short of index 4, and an optional header of
// 128 bytes ends exactly where the security entry begins (96 + 32).
const SignedCase kSigned[] = {
    {"Pe32NoPadding", 0x10B, 0},
    {"Pe32ThreeBytesPadding", 0x10B, 3},
    {"Pe32SevenBytesPadding", 0x10B, 7},
    {"Pe32PlusFourBytesPadding", 0x20B, 4},
    {"EightBytesPaddingIsTooMuch", 0x10B, 8, false},
    {"NonZeroPadding", 0x10B, 2, false, [](Bytes* f, uint32_t table) { (*f)[table - 1] = 1; }},
    {"TableDoesNotEndTheFile", 0x10B, 0, false, [](Bytes* f, uint32_t) { f->push_back(0); }},
    {"TableSizeZero", 0x10B, 0, false,
     [](Bytes* f, uint32_t) { format::WriteLe32(&(*f)[SecurityEntryOffset(0x10B) + 4], 0); }},
    {"TableOffsetPastTheFile", 0x10B, 0, false,
     [](Bytes* f, uint32_t) {
       // This offset is 16 below 2^32, so adding the table's size in 32 bits would wrap round to a
       // small number that lies inside the file.
       format::WriteLe32(&(*f)[SecurityEntryOffset(0x10B)], 0xFFFFFFF0u);
     }},
    {"TooFewDataDirectories", 0x10B, 0, false,
     [](Bytes* f, uint32_t) { format::WriteLe32(&(*f)[kOptionalOffset + 92], 4); }},
    {"OptionalHeaderTooSmallForTheEntry", 0x10B, 0, false,
     [](Bytes* f, uint32_t) { (*f)[kPeOffset + 4 + 16] = 128; }},
    {"UnknownOptionalMagic", 0x10B, 0, false, [](Bytes* f, uint32_t) { (*f)[kOptionalOffset] = 0x07; }},
    {"NoPeSignature", 0x10B, 0, false, [](Bytes* f, uint32_t) { (*f)[kPeOffset + 1] = 'X'; }},
    {"NewHeaderOffsetPastTheFile", 0x10B, 0, false,
     [](Bytes* f, uint32_t) { format::WriteLe32(&(*f)[0x3C], 0x7FFFFFF0u); }},
    {"NotAnExecutable", 0x10B, 0, false, [](Bytes* f, uint32_t) { (*f)[0] = 'X'; }},
};

class PackLocatorTest : public ::testing::TestWithParam<SignedCase> {
 protected:
  ScratchFolder scratch_;
};

TEST_P(PackLocatorTest, FindsThePackBeforeTheCertificateTable) {
  const SignedCase& c = GetParam();
  uint32_t tableOffset = 0;
  const Bytes file = SignedInstaller(c, &tableOffset);
  const std::string path = scratch_ / "setup.exe";
  ASSERT_TRUE(WriteWholeFile(path, file));

  platform::FileHandle handle = platform::OpenFile(path, platform::FileAccess::Read);
  ASSERT_NE(handle, nullptr);
  // The result is the offset just past the pack. The padding lies between that and the table, so
  // it is subtracted; 0 means that no pack was found.
  EXPECT_EQ(FindPackEnd(handle, file.size()), c.found ? tableOffset - c.padding : 0u);
  platform::CloseFile(handle);

  PackReader reader;
  ASSERT_EQ(reader.Open(path, nullptr), c.found ? 1 : 0);
  if (!c.found) return;
  EXPECT_EQ(reader.DataOffset(), kStubSize);
  const std::string target = scratch_ / "out\\";
  EXPECT_TRUE(reader.ExtractAll(target, "").Clean());
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(target + "setup.pck", &bytes));
  EXPECT_EQ(bytes, BytesOf("inner"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackLocatorTest, ::testing::ValuesIn(kSigned),
                         [](const ::testing::TestParamInfo<SignedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PackLocatorEnds, PackAtTheEndIsFoundWithoutLookingAtHeaders) {
  ScratchFolder scratch;
  Bytes file(100, 0xCC);  // no PE header at all
  // The pack starts behind the 100 filler bytes, so 100 is passed as its offset.
  Bytes pack = AssemblePack({RawFile("a", "b")}, 100);
  file.insert(file.end(), pack.begin(), pack.end());
  ASSERT_TRUE(WriteWholeFile(scratch / "plain.exe", file));
  platform::FileHandle handle = platform::OpenFile(scratch / "plain.exe", platform::FileAccess::Read);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(FindPackEnd(handle, file.size()), file.size());
  EXPECT_EQ(FindPackEnd(handle, 15), 0u);  // shorter than a trailer
  EXPECT_EQ(FindPackEnd(nullptr, file.size()), 0u);
  platform::CloseFile(handle);
}

}  // namespace
}  // namespace quorvel
