// Integration tests, shared check: reads a registry value back through the
// platform layer and requires what the writer promises, a REG_SZ stored with
// its terminating zero byte. Used against the host layer and under Wine.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"

namespace quorvel {

// The value's text without its zero, or "<missing>" when it cannot be read.
inline std::string StoredText(platform::RegRoot root, const std::string& key,
                              const std::string& name) {
  std::string data;
  uint32_t type = 0;
  if (!platform::RegQueryValueBytes(root, key, name, 4096, &data, &type)) return "<missing>";
  EXPECT_EQ(type, platform::kRegSz) << key << " " << name;
  if (data.empty() || data.back() != '\0') {
    ADD_FAILURE() << key << " " << name << ": stored without its zero byte";
    return data;
  }
  data.pop_back();
  return data;
}

}  // namespace quorvel
