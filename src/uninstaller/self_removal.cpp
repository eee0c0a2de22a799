// Uninstaller: the stages of its self-removal (see the header), through the
// platform layer. The working folder of every started stage is %TEMP%,
// so that none of them keeps the program folder from going.
#include "uninstaller/self_removal.h"

#include "text/path_text.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/system.h"
#include "text/joined_text.h"
#include "uninstaller/uninstall_plan.h"
#include "uninstaller/uninstall_run.h"

namespace quorvel {

namespace {

// The original ends right after the copy; this bounds the wait for a
// program that keeps it (a virus scanner, say) before the next start of
// Windows takes over.
constexpr int kImageTries = 100;
constexpr uint32_t kImagePauseMs = 100;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }


bool StartStage(const std::string& commandLine, platform::StartedProcess* started) {
  return platform::StartProcess(commandLine, platform::TemporaryFolder(), started, true);
}

}  // namespace

bool RunFromTemporaryCopy(const std::string& self, bool quiet, int* exitCode) {
  // Directly in %TEMP%: every library the uninstaller imports is one that
  // Windows takes from its own folder whatever lies beside the program.
  const std::string copy = platform::TemporaryFolder() + "Uninstall-" + platform::NewGuidText() + ".exe";
  if (!platform::CopyOneFile(self, copy, true)) return false;
  platform::FileHandle copyHandle = platform::OpenDeleteOnClose(copy);
  platform::StartedProcess process;
  const bool started =
      copyHandle != nullptr &&
      StartStage(Quoted(copy) + " /from " + Quoted(self) + (quiet ? " /Q" : ""), &process);
  platform::CloseFile(copyHandle);
  if (!started) {
    platform::DeleteOneFile(copy);
    return false;
  }
  uint32_t code = 0;
  if (quiet) {
    platform::WaitForProcessEnd(process.process);
    platform::ProcessExitCode(process.process, &code);
  }
  platform::CloseProcessHandle(process.process);
  *exitCode = static_cast<int>(code);
  return true;
}

bool StartLastStage(const std::string& original, const std::string& outermost) {
  platform::StartedProcess process;
  if (!StartStage(Quoted(platform::ModulePath()) + " /finish " + Quoted(original) + " " +
                      Quoted(outermost),
                  &process))
    return false;
  platform::CloseProcessHandle(process.process);
  return true;
}

void FinishSelfRemoval(const std::string& original, const std::string& outermost) {
  // Only an uninstaller inside its program folder is taken away here.
  if (!IsPlainAbsolutePath(original) || !IsPlainAbsolutePath(outermost) ||
      !IsInsideFolder(original, outermost))
    return;
  for (int attempt = 0; attempt < kImageTries; ++attempt) {
    if (platform::DeleteOneFile(original) || !platform::FindEntryExists(original)) break;
    platform::PauseMilliseconds(kImagePauseMs);
  }
  if (DeleteOrScheduleFile(original) != DeleteResult::Deleted) return;
  for (std::string folder = FolderPartOf(original); IsInsideFolder(folder, outermost);
       folder = ParentFolder(folder)) {
    if (!platform::RemoveEmptyFolder(WithoutBackslash(folder))) return;
  }
}

}  // namespace quorvel
