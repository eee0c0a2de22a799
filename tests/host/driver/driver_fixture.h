// Driver tests, host: a fresh simulated Windows per test (sandbox folder of
// its own, removed afterwards), a fresh run state and default texts, file
// helpers on Windows paths, and an installer made of a fake stub and an
// outer pack written by the pack writer, so start-up reads a real pack.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/setup_state.h"
#include "payload/ini_document.h"
#include "payload/pack_writer.h"
#include "platform/host/host_control.h"
#include "wizard/text_table.h"

namespace quorvel {

constexpr char kInstallerPath[] = "C:\\Downloads\\setup.exe";
constexpr uint64_t kFixtureCreated = 132000000000000000ull;
constexpr uint64_t kFixtureWritten = 132500000000000000ull;

inline PackWriterEntry FileEntry(const std::string& name, const std::string& bytes) {
  PackWriterEntry entry;
  entry.name = name;
  entry.data.assign(bytes.begin(), bytes.end());
  entry.creationTime = kFixtureCreated;
  entry.lastWriteTime = kFixtureWritten;
  return entry;
}

inline std::string PackBytes(const std::vector<PackWriterEntry>& entries, uint32_t dataOffset) {
  PackWriteOptions options;
  options.dataOffset = dataOffset;
  std::vector<uint8_t> bytes = WritePack(entries, options);
  return std::string(bytes.begin(), bytes.end());
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised test names
    }
    root_ = ::testing::TempDir() + "quorvel-driver-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
    IniClose();
    ResetSetup();
    ResetTexts();
  }
  void TearDown() override {
    IniClose();
    std::filesystem::remove_all(root_);
  }

  static void WriteFile(const std::string& windowsPath, const std::string& bytes) {
    std::filesystem::path path = host::HostPath(windowsPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& windowsPath) {
    std::ifstream in(host::HostPath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& windowsPath) {
    return std::filesystem::exists(host::HostPath(windowsPath));
  }
  // Folders below C:\TEMP\: the extraction folders a run left behind.
  static std::vector<std::string> FoldersInTemp() {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(host::HostPath("C:\\TEMP\\")))
      names.push_back(item.path().filename().string());
    return names;
  }

  // setup.exe = a fake stub + the outer pack: setup.ini, setup.pck made of
  // `programFiles`, and the further outer files.
  static std::string InstallerBytes(const std::string& setupIni,
                                    const std::vector<PackWriterEntry>& programFiles,
                                    std::vector<PackWriterEntry> outerFiles = {}) {
    const std::string stub = "MZ" + std::string(510, '\x90');
    outerFiles.insert(outerFiles.begin(), FileEntry("setup.pck", PackBytes(programFiles, 0)));
    outerFiles.insert(outerFiles.begin(), FileEntry("setup.ini", setupIni));
    return stub + PackBytes(outerFiles, static_cast<uint32_t>(stub.size()));
  }
  static void WriteInstaller(const std::string& bytes) {
    WriteFile(kInstallerPath, bytes);
    host::SetModulePath(kInstallerPath);
  }
  static void SetArguments(const std::string& arguments) {
    host::SetCommandLine(std::string("\"") + kInstallerPath + "\" " + arguments);
  }

 private:
  std::string root_;
};

}  // namespace quorvel
