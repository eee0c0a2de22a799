// Payload tests: targets that Windows cannot hold as written. Windows (and
// Wine) opens a device for a name such as COM1.log in any folder: it
// exists, and a move onto it fails with access denied, as onto a held file,
// which would leave the new file waiting beside it for a restart. The host
// simulation stands a held file in for the device. Nothing is written or
// queued for such a name, nor for one Windows would cut, and no temporary
// file stays.
#include <gtest/gtest.h>

#include "pack_test_files.h"
#include "payload/file_replacement.h"
#include "platform/registry.h"

namespace quorvel {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// What waits for the next start of Windows (moves and removals).
std::string RestartQueue() {
  std::string pending;
#ifdef _WIN32
  platform::RegQueryValueBytes(platform::RegRoot::LocalMachine,
                               "System\\CurrentControlSet\\Control\\Session Manager",
                               "PendingFileRenameOperations", 1 << 20, &pending);
#else
  for (const host::RestartOperation& operation : host::RestartOperations())
    pending += operation.from + ">" + operation.to + "\n";
#endif
  return pending;
}

TEST(UnholdableTargetTest, LeavesNoTemporaryAndQueuesNothing) {
  ScratchFolder scratch;
  const std::string folder = scratch / "product\\";
  ASSERT_TRUE(platform::MakeSureFolderPathExists(folder + "sub\\"));
  const Bytes data = BytesOf("new");
  const std::string queued = RestartQueue();
  for (const std::string name : {"COM1.log", "sub\\aux.ini", "NUL.txt", "trail.", "space "}) {
    SCOPED_TRACE(name);
    const std::string place = folder + name;
    const std::string inFolder = place.substr(place.rfind('\\') + 1);
#ifndef _WIN32
    const bool device = name != "trail." && name != "space ";
    if (device) {
      ASSERT_TRUE(WriteWholeFile(place, BytesOf("device")));
      host::HoldFileInUse(place);
    }
#endif
    EXPECT_EQ(ReplaceFileWith(place, BytesContent(data.data(), data.size()), nullptr, true),
              ReplaceResult::Failed);
    std::string temporary;
    EXPECT_EQ(WriteNewOrBeside(place, BytesContent(data.data(), data.size()), nullptr, &temporary),
              NewFileResult::Failed);
    EXPECT_EQ(temporary, "");
    EXPECT_EQ(RestartQueue(), queued);
#ifdef _WIN32
    // A device is not listed; nothing else is there, under no other name.
    EXPECT_EQ(platform::FilesInFolder(place.substr(0, place.size() - inFolder.size())),
              std::vector<std::string>{});
#else
    host::ReleaseFilesInUse();
    // Only the file that stands for the device, untouched.
    EXPECT_EQ(platform::FilesInFolder(place.substr(0, place.size() - inFolder.size())),
              device ? std::vector<std::string>{inFolder} : std::vector<std::string>{});
    if (!device) continue;
    Bytes kept;
    EXPECT_TRUE(ReadWholeFile(place, &kept) && kept == BytesOf("device"));
    platform::DeleteOneFile(place);
#endif
  }
}

}  // namespace
}  // namespace quorvel
