// Setup driver: start-up in its fixed order (command line, extraction
// folder, outer pack, start-up keys, texts, running check, "RuzaveVA.exe"),
// the hand-over to the installation or the wizard, and the extraction
// folder's removal on every way out.
#include "driver/entry.h"

#include <cstdint>
#include <string>

#include "driver/command_line.h"
#include "driver/description.h"
#include "driver/helper_programs.h"
#include "driver/install_sequence.h"
#include "driver/running_check.h"
#include "driver/wizard_flow.h"
#include "state/setup_state.h"
#include "text/path_text.h"
#include "integration/safe_write.h"
#include "payload/ini_document.h"
#include "payload/pack_reader.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "text/joined_text.h"
#include "wizard/text_table.h"

namespace quorvel {

namespace {

// The texts live in the pack, so a damaged pack is reported in fixed English.
const char kDamagedText[] =
    "The installer file is damaged or incomplete.\r\nPlease download it again.";
const char kDamagedCaption[] = " Setup";

constexpr int kFolderRemovalRetries = 40;
constexpr uint32_t kFolderRemovalPauseMs = 50;

std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/' || path.back() == ' '))
    path.pop_back();
  return path;
}

// The builder stores every entry of the outer pack and its directory as a
// block with a checksum and leaves no bit of them unchecked; the reader
// holds the pack to that, so a flipped bit anywhere but in the trailer, a
// truncated download or a missing pack is a damaged installer.
bool ExtractOuterPack() {
  const SetupState& setup = Setup();
  PackReader outer;
  outer.RequireVerifiedBlocks();
  if (outer.Open(setup.ExePath, nullptr) == 0) return false;
  const ExtractReport report = outer.ExtractAll(setup.ExtractDir, "");
  return report.damaged.empty() && !report.packUnreadable;
}

int EndDamagedRun() {
  if (!Setup().Quiet)
    platform::ShowMessageBox(kDamagedText, kDamagedCaption, platform::kMbOk | platform::kMbIconStop);
  RemoveExtractDir();
  return kDamagedInstallerExitCode;
}

}  // namespace

void RemoveExtractDir() {
  const std::string& folder = Setup().ExtractDir;
  if (folder.empty()) return;
  // Files directly inside only; a read-only or busy file keeps the folder.
  for (const std::string& name : platform::FilesInFolder(folder))
    platform::DeleteOneFile(folder + name);
  const std::string path = WithoutTrailingSeparators(folder);
  // A helper that ran with this folder as its working folder may still
  // hold it for a moment after its end was signalled (seen under Wine), so
  // an emptied folder gets a few more tries. A file that stayed means the
  // folder stays, without waiting.
  for (int attempt = 0; !platform::RemoveEmptyFolder(path); ++attempt) {
    if (attempt == kFolderRemovalRetries || !platform::FilesInFolder(folder).empty()) return;
    platform::PauseMilliseconds(kFolderRemovalPauseMs);
  }
}

int RunSetup() {
  SetupState& setup = Setup();
  // Every INI file the installation writes (uninstall.dat, INI values) is
  // replaced whole, and queued when a program holds it.
  IniUseFileWriter(kSafeFileWriter);
  ParseCommandLine(platform::CommandLineText());

  setup.ExtractDir = platform::TemporaryFolder() + platform::NewGuidText() + "\\";
  setup.ExePath = platform::ModulePath();
  setup.SetupIni = setup.ExtractDir + "setup.ini";
  setup.ExeDir = FolderPartOf(setup.ExePath);
  platform::SetEnvironmentValue("SetupExeDir", setup.ExeDir);
  platform::CreateOneFolder(WithoutTrailingSeparators(setup.ExtractDir));

  if (!ExtractOuterPack()) return EndDamagedRun();

  ReadStartupKeys();
  LoadTexts(setup.ExtractDir, setup.LanguageList);

  if (CheckProductRunning() && !ContinueDespiteRunningProduct()) {
    RemoveExtractDir();
    return 0;
  }
  if (!RunHelperBeforeInstall()) {
    RemoveExtractDir();
    return 0;
  }
  if (setup.Quiet) {
    InstallWithoutWizard();
  } else {
    RunWizard();
  }
  // A file queued for the next start of Windows is done: the restart
  // question has been asked, and the file takes its place then.
  return setup.Failures.empty() ? 0 : kIncompleteExitCode;
}

}  // namespace quorvel
