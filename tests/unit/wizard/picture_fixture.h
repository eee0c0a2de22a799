// Wizard tests, shared fixture for pictures: a folder of its own for the
// test's picture files, in the simulated Windows of the host layer (a fresh
// sandbox per test) or, under Wine, in the prefix's temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "unit/wizard/picture_files.h"

#ifndef _WIN32
#include <unistd.h>

#include <filesystem>

#include "platform/host/host_control.h"
#endif

namespace quorvel {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised test names
    }
#ifndef _WIN32
    root_ = ::testing::TempDir() + "quorvel-pictures-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
#endif
    // Under Wine the tests of one build run one at a time in its own prefix.
    folder_ = platform::TemporaryFolder() + "quorvel-pictures-" + name + "\\";
    ASSERT_TRUE(platform::MakeSureFolderPathExists(folder_));
  }
  void TearDown() override {
    for (const std::string& file : platform::FilesInFolder(folder_)) {
      platform::DeleteOneFile(folder_ + file);
    }
    platform::RemoveEmptyFolder(folder_);
#ifndef _WIN32
    std::filesystem::remove_all(root_);
#endif
  }

  // The file's path; the test fails when it cannot be written.
  std::string WritePicture(const std::string& name, const test::Bytes& bytes) {
    const std::string path = folder_ + name;
    platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::CreateAlways);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return path;
    EXPECT_TRUE(bytes.empty() || platform::WriteExact(file, bytes.data(), uint32_t(bytes.size())));
    platform::CloseFile(file);
    return path;
  }

  std::string folder_;
#ifndef _WIN32
  std::string root_;
#endif
};

}  // namespace quorvel
