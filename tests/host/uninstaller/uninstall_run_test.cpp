// Uninstaller tests, host: carrying out a plan in the simulated Windows.
// A held file is left to the next start of Windows, the running
// uninstaller's image to the last stage (or to the restart without one),
// a folder with a user's file in it stays, and the report says so.
#include "uninstaller/uninstall_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/host_control.h"
#include "unit/integration/integration_fixture.h"

namespace quorvel {
namespace {

const char kProg[] = "C:\\Program Files\\Demo\\";

void Touch(const std::string& windowsPath) {
  std::filesystem::create_directories(std::filesystem::path(host::HostPath(windowsPath)).parent_path());
  std::ofstream(host::HostPath(windowsPath)) << "x";
}

bool Exists(const std::string& windowsPath) {
  return std::filesystem::exists(host::HostPath(windowsPath));
}

using UninstallRunTest = IntegrationTest;

struct RunCase {
  const char* name;
  bool holdDemo, holdSelf, canHandOver;
  size_t atRestart, failed;
  bool handedOver, programFolderGone;
};

TEST_F(UninstallRunTest, HeldFilesAndTheRunningImageAreLeftToWhoCanRemoveThem) {
  const std::string p = kProg;
  const RunCase cases[] = {
      {"nothing held: everything goes", false, false, true, 0, 0, false, true},
      {"a held program file goes at the next start", true, false, true, 1, 0, false, false},
      {"the running image goes to the last stage", false, true, true, 0, 0, true, false},
      {"without a last stage, to the next start", false, true, false, 1, 0, false, false},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ReleaseFilesInUse();
    for (const char* file : {"demo.exe", "docs\\a.txt", "uninstall.dat", "Uninstall.exe"}) Touch(p + file);
    if (c.holdDemo) host::HoldFileInUse(p + "demo.exe");
    if (c.holdSelf) host::HoldFileInUse(p + "Uninstall.exe");
    const size_t restartsBefore = host::RestartOperations().size();
    UninstallPlan plan;
    plan.steps = {{StepKind::DeleteFile, p + "demo.exe", ""},
                  {StepKind::DeleteFile, p + "docs\\a.txt", ""},
                  {StepKind::DeleteFile, p + "uninstall.dat", ""},
                  {StepKind::DeleteSelf, p + "Uninstall.exe", ""},
                  {StepKind::RemoveFolder, p + "docs\\", ""},
                  {StepKind::RemoveFolder, p, ""}};
    UninstallLog log;
    log.progDir = kProg;
    const RunReport report = RunUninstallPlan(plan, log, c.canHandOver, nullptr);
    EXPECT_EQ(report.atRestart.size(), c.atRestart);
    EXPECT_EQ(host::RestartOperations().size() - restartsBefore, c.atRestart);
    EXPECT_EQ(report.failed.size(), c.failed);
    EXPECT_EQ(report.selfHandedOver, c.handedOver);
    EXPECT_FALSE(Exists(p + "docs"));
    EXPECT_EQ(!Exists(p), c.programFolderGone);
  }
  // A user's file keeps its folder, and that is no failure.
  host::ReleaseFilesInUse();
  Touch(p + "demo.exe");
  Touch(p + "mine.txt");
  UninstallPlan plan;
  plan.steps = {{StepKind::DeleteFile, p + "demo.exe", ""}, {StepKind::RemoveFolder, p, ""}};
  UninstallLog log;
  const RunReport report = RunUninstallPlan(plan, log, true, nullptr);
  EXPECT_TRUE(report.failed.empty());
  EXPECT_TRUE(Exists(p + "mine.txt"));
}

}  // namespace
}  // namespace quorvel
