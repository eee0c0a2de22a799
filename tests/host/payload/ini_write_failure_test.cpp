// Payload tests, host only: a write-back that fails (disk full, injected by
// the host layer) leaves the old file whole; the new content is built in
// memory first and the file is cut only after a complete write.
#include <gtest/gtest.h>

#include "../../unit/payload/pack_test_files.h"
#include "payload/ini_document.h"
#include "platform/host/host_control.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

class IniWriteFailureTest : public ::testing::TestWithParam<uint64_t> {
 protected:
  void TearDown() override { host::FailWritesAfterBytes(UINT64_MAX); }
  ScratchFolder scratch_;
};

TEST_P(IniWriteFailureTest, OldContentIsNotTruncated) {
  const std::string path = scratch_ / "keep.ini";
  const std::string original = "[G]\r\nalpha=1\r\nbeta=2\r\ngamma=3\r\n";
  ASSERT_TRUE(WriteWholeFile(path, BytesOf(original)));
  IniDocument ini;
  ASSERT_NE(ini.Open(path), 0);
  ini.SelectGroup("G");
  ini.WriteString("beta", "changed");
  host::FailWritesAfterBytes(GetParam());
  ini.Close();
  host::FailWritesAfterBytes(UINT64_MAX);
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  // The file is never shorter than before: every entry it held is still there.
  ASSERT_GE(bytes.size(), original.size());
  EXPECT_EQ(std::string(bytes.begin() + GetParam(), bytes.begin() + original.size()),
            original.substr(GetParam()));
}

// Nothing written, and a write that stops part way.
INSTANTIATE_TEST_SUITE_P(Budgets, IniWriteFailureTest, ::testing::Values(0u, 10u));

}  // namespace
}  // namespace quorvel
