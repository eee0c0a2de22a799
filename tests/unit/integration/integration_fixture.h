// Integration tests, shared fixture: a fresh run state and default texts for
// every test and, on the host layer, a fresh simulated Windows in a sandbox
// folder of its own (removed afterwards). Under Wine the real prefix serves.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "state/setup_state.h"
#include "wizard/text_table.h"

#ifndef _WIN32
#include <unistd.h>

#include <filesystem>

#include "platform/host/host_control.h"
#endif

namespace quorvel {

class IntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised test names
    }
    root_ = ::testing::TempDir() + "quorvel-integration-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(root_);
    host::ResetSandbox(root_);
#endif
    ResetSetup();
    ResetTexts();
  }
#ifndef _WIN32
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;  // the sandbox's, for tests that reset it again
#endif
};

}  // namespace quorvel
