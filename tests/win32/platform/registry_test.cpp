// Win32 platform layer tests, registry: queries with buffers that fit, fit
// exactly, are too small or meet missing keys and values (outputs pre-filled
// with junk), and what RegSetText and RegSetNumber really store.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"

namespace quorvel::platform {
namespace {

class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = "Software\\QuorvelPlatformTest\\" + std::to_string(GetCurrentProcessId());
    RegKeyHandle key = RegCreateOrOpenKey(RegRoot::CurrentUser, path_ + "\\Sub\\Deeper");
    ASSERT_NE(key, nullptr);  // every missing key on the way is created
    RegCloseKeyHandle(key);
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuorvelPlatformTest");
  }

  void Store(const char* name, const std::string& text) {
    RegKeyHandle key = RegCreateOrOpenKey(RegRoot::CurrentUser, path_);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(RegSetText(key, name, text));
    RegCloseKeyHandle(key);
  }

  std::string path_;
};

// The buffer size counts the closing zero, so "Short" needs 4 bytes and fails with 3. An empty
// name means the key's default value.
TEST_F(Win32RegistryTest, QueryBufferCases) {
  Store("Short", "abc");
  Store("Exact", std::string(254, 'e'));
  Store("Long", std::string(255, 'l'));
  Store("", "default");
  struct Case {
    const char* name;
    std::string subkey;
    uint32_t buffer;
    bool found;
    std::string bytes;
  } cases[] = {
      {"Short", "", 255, true, std::string("abc") + '\0'},
      {"Exact", "", 255, true, std::string(254, 'e') + '\0'},  // 254 characters + zero fit
      {"Long", "", 255, false, ""},                            // 255 characters do not
      {"Long", "", 256, true, std::string(255, 'l') + '\0'},
      {"short", "", 255, true, std::string("abc") + '\0'},  // names ignore case
      {"", "", 255, true, std::string("default") + '\0'},
      {"Missing", "", 255, false, ""},
      {"Short", "\\NoSuchKey", 255, false, ""},
      {"Short", "", 3, false, ""},  // the zero does not fit
  };
  for (const Case& c : cases) {
    // A failed query must leave both outputs as they were; the junk text and 0xDEAD would show a
    // write that came before the failure.
    std::string data = "junk junk";
    uint32_t type = 0xDEAD;
    bool found =
        RegQueryValueBytes(RegRoot::CurrentUser, path_ + c.subkey, c.name, c.buffer, &data, &type);
    EXPECT_EQ(found, c.found) << c.name << " " << c.buffer;
    EXPECT_EQ(data, c.found ? c.bytes : "junk junk") << c.name << " " << c.buffer;
    EXPECT_EQ(type, c.found ? kRegSz : 0xDEADu) << c.name;
  }
}

TEST_F(Win32RegistryTest, SetTextStoresLengthPlusOneAsRegSz) {
  Store("Value", "C:\\Program Files\\P");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Without a data buffer the call reports only type and size.
  ASSERT_EQ(RegQueryValueExA(key, "Value", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // sizeof counts the literal's zero as well: 18 characters + 1 = 19 bytes.
  EXPECT_EQ(size, sizeof("C:\\Program Files\\P"));
}

TEST_F(Win32RegistryTest, SetNumberStoresFourLittleEndianBytesAsRegDword) {
  RegKeyHandle key = RegCreateOrOpenKey(RegRoot::CurrentUser, path_);
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(RegSetNumber(key, "Number", 0x01020304));
  RegCloseKeyHandle(key);
  std::string data = "junk";
  uint32_t type = 0;
  ASSERT_TRUE(RegQueryValueBytes(RegRoot::CurrentUser, path_, "Number", 4, &data, &type));
  EXPECT_EQ(data, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(type, static_cast<uint32_t>(REG_DWORD));
  EXPECT_FALSE(RegQueryValueBytes(RegRoot::CurrentUser, path_, "Number", 3, &data));
}

TEST_F(Win32RegistryTest, WritesFailWithoutAKey) {
  EXPECT_FALSE(RegSetText(nullptr, "x", "y"));
  EXPECT_FALSE(RegSetNumber(nullptr, "x", 1));
  std::string data = "junk";
  EXPECT_FALSE(RegQueryValueBytes(RegRoot::LocalMachine, "Software\\QuorvelNoSuchKey", "", 255,
                                  &data));
  EXPECT_EQ(data, "junk");
}

}  // namespace
}  // namespace quorvel::platform
