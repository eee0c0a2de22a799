// Integration tests, host: safe writes and copies against every way the
// target can refuse them (read-only, held with and without the restart
// queue, a full disk part way, a folder of that name, a temporary name
// already taken): the target is the old file or the new one, whole, and
// no temporary is left unless it waits for the restart.
#include "integration/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "../../unit/integration/integration_fixture.h"
#include "../../unit/payload/pack_test_files.h"
#include "platform/files.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// The source lies outside this folder, so any file here other than the target is a temporary or a
// file the test placed.
constexpr char kFolder[] = "C:\\Program Files\\Product\\";
constexpr char kTarget[] = "C:\\Program Files\\Product\\tool.exe";
constexpr char kSource[] = "C:\\TEMP\\new\\tool.exe";
// The texts differ in length and from the first letter on, so a cut or partly overwritten target
// equals neither and Content() reports it as mixed.
const std::string kOld = "old bytes of the tool";
const std::string kNew = "the new tool, longer than the old one";
// The two times differ, so swapping them would show in the check of the written time.
constexpr uint64_t kCreated = 0x01D5000011112222ull, kWritten = 0x01D6000033334444ull;

enum class Way { Write, Copy };
// The state the target is put in, or the fault that is switched on, before the write or copy
// starts.
enum class Target { Missing, Plain, ReadOnly, Held, HeldWithoutQueue, DiskFullAtOnce,
                    DiskFullPartWay, Folder, TemporaryNameTaken };

// temporariesLeft counts every file beside the target, including one that the test itself put
// there.
struct Case {
  const char* name;
  Target target;
  ReplaceResult result;
  const char* after;  // "old", "new", "missing" or "folder"
  size_t temporariesLeft;
};

// A held file is replaced at the restart, so the old bytes stay for now and one new file waits
// beside them. If the queue refuses, nothing would ever move that file, so it has to be removed
// and the result is Failed.
const Case kCases[] = {
    {"Missing", Target::Missing, ReplaceResult::Written, "new", 0},
    {"Plain", Target::Plain, ReplaceResult::Written, "new", 0},
    {"ReadOnly", Target::ReadOnly, ReplaceResult::Failed, "old", 0},
    {"Held", Target::Held, ReplaceResult::AtRestart, "old", 1},
    {"HeldWithoutQueue", Target::HeldWithoutQueue, ReplaceResult::Failed, "old", 0},
    {"DiskFullAtOnce", Target::DiskFullAtOnce, ReplaceResult::Failed, "old", 0},
    {"DiskFullPartWay", Target::DiskFullPartWay, ReplaceResult::Failed, "old", 0},
    {"Folder", Target::Folder, ReplaceResult::Failed, "folder", 0},
    // The taken name is someone else's file: it stays, and another is used.
    {"TemporaryNameTaken", Target::TemporaryNameTaken, ReplaceResult::Written, "new", 1},
};

class SafeWriteTest : public IntegrationTest,
                      public ::testing::WithParamInterface<std::tuple<Way, Case>> {
 protected:
  // Lifts the write limit before the base class clears up, so that a limit can't reach into the
  // next test.
  void TearDown() override {
    host::FailWritesAfterBytes(UINT64_MAX);
    IntegrationTest::TearDown();
  }
  // The folder test comes first, since a folder can't be read as a file and would otherwise be
  // reported as missing.
  static std::string Content(const std::string& path) {
    if (platform::IsFolder(path)) return "folder";
    Bytes bytes;
    if (!ReadWholeFile(path, &bytes)) return "missing";
    const std::string text(bytes.begin(), bytes.end());
    return text == kOld ? "old" : text == kNew ? "new" : "mixed: " + text;
  }
  // Takes off the target by counting its name, so the result is also right when there is no target
  // in the list.
  static size_t OtherFiles() {
    std::vector<std::string> names = platform::FilesInFolder(kFolder);
    return names.size() - std::count(names.begin(), names.end(), std::string("tool.exe"));
  }
};

TEST_P(SafeWriteTest, TargetIsOldOrNewAndNoTemporaryStaysBehind) {
  const Way way = std::get<0>(GetParam());
  const Case& c = std::get<1>(GetParam());
  ASSERT_TRUE(platform::MakeSureFolderPathExists(kFolder));
  ASSERT_TRUE(platform::MakeSureFolderPathExists("C:\\TEMP\\new\\"));
  ASSERT_TRUE(WriteWholeFile(kSource, BytesOf(kNew)));
  if (c.target == Target::Folder) {
    ASSERT_TRUE(platform::CreateOneFolder(kTarget));
  } else if (c.target != Target::Missing) {
    ASSERT_TRUE(WriteWholeFile(kTarget, BytesOf(kOld)));
  }
  // Has to follow the writing of the old bytes, which the missing write permission would prevent.
  if (c.target == Target::ReadOnly) {
    ASSERT_EQ(chmod(host::HostPath(kTarget).c_str(), 0444), 0);
  }
  if (c.target == Target::Held || c.target == Target::HeldWithoutQueue) host::HoldFileInUse(kTarget);
  if (c.target == Target::HeldWithoutQueue) host::FailRestartOperations(true);
  // Occupies the very name that TemporaryNameBeside offers at this moment, so the write must move
  // on to another one and leave this file alone.
  if (c.target == Target::TemporaryNameTaken) {
    ASSERT_TRUE(WriteWholeFile(TemporaryNameBeside(kTarget), BytesOf("not ours")));
  }
  // The limits are set last, because they would also stop the writes that prepare the test. The
  // new text has 37 bytes, so the second limit breaks off after 18 of them, with part of the file
  // already written.
  if (c.target == Target::DiskFullAtOnce) host::FailWritesAfterBytes(0);
  if (c.target == Target::DiskFullPartWay) host::FailWritesAfterBytes(kNew.size() / 2);

  // Handed over only by the write; a copy has no such argument and is expected to take the time
  // from its source.
  const FileTimes times{kCreated, kWritten};
  const ReplaceResult result = way == Way::Write
                                   ? SafeWriteFile(kTarget, kNew.data(), kNew.size(), &times)
                                   : SafeCopyFile(kSource, kTarget);
  host::FailWritesAfterBytes(UINT64_MAX);

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Content(kTarget), c.after);
  EXPECT_EQ(OtherFiles(), c.temporariesLeft);
  // The setup state must ask for a restart exactly when a file waits for one, and not after a
  // plain failure.
  EXPECT_EQ(quorvel::Setup().RestartScheduled, c.result == ReplaceResult::AtRestart);
  if (c.result == ReplaceResult::AtRestart) {
    // The file that waits is the whole new one, queued over the target.
    ASSERT_EQ(host::RestartOperations().size(), 1u);
    EXPECT_EQ(host::RestartOperations()[0].to, kTarget);
    EXPECT_EQ(Content(host::RestartOperations()[0].from), "new");
  } else {
    EXPECT_TRUE(host::RestartOperations().empty());
  }
  if (c.result == ReplaceResult::Written) {
    uint64_t created = 0, written = 0;
    ASSERT_TRUE(platform::GetFileTimes(kTarget, &created, &written));
    uint64_t sourceCreated = 0, sourceWritten = 0;
    ASSERT_TRUE(platform::GetFileTimes(kSource, &sourceCreated, &sourceWritten));
    EXPECT_EQ(written, way == Way::Write ? kWritten : sourceWritten);
  }
  // Refused writes must close their files as well, so this check stands outside the conditions.
  EXPECT_EQ(host::OpenFileHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SafeWriteTest,
    ::testing::Combine(::testing::Values(Way::Write, Way::Copy), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<Way, Case>>& info) {
      // Test names must be unique and may hold no spaces, which is why the case names are single
      // words: Way::Copy with "Held" gives "CopyHeld".
      return std::string(std::get<0>(info.param) == Way::Write ? "Write" : "Copy") +
             std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace quorvel
