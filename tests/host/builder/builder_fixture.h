// Builder tests: a small product folder in a temporary folder, a small
// stand-in stub and installer icon, and the tool called as a function with
// a collected console.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_time.h"
#include "local_files.h"
#include "pack_tool.h"
#include "payload/pack_reader.h"
#include "pe_fixture.h"

namespace quorvel::pack::testing {

constexpr int64_t kFixtureTime = 1600000000;  // 2020-09-13 12:26:40 UTC
constexpr size_t kStubSize = kTestProgramSize;
constexpr const char* kStubMarker = "the fixture's stub";

inline void SetModificationTime(const std::string& path, int64_t mtime = kFixtureTime) {
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline void WriteFileAt(const std::string& path, const std::string& bytes,
                        int64_t mtime = kFixtureTime) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  SetModificationTime(path, mtime);
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

inline std::vector<std::string> EntryNames(const PackReader& reader) {
  std::vector<std::string> names;
  for (const PackEntry& entry : reader.Entries()) names.push_back(entry.name);
  return names;
}

struct ToolRun {
  int code;
  std::string out, err;
};

// Every test gets its own folder with:
//   product/setup.ini, product/licence.txt, product/files/readme.txt,
//   product/files/sub/data.bin; languages/deutsch.lng, languages/english.lng;
//   stub.exe (a small PE program); quorvel-setup.ico (16 and 32 pixels),
//   the builder's own icon; out/ for the results.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok());
    product = root_.Path() + "/product";
    languages = root_.Path() + "/languages";
    stub = root_.Path() + "/stub.exe";
    out = root_.Path() + "/out";
    installer = out + "/setup.exe";
    std::filesystem::create_directories(out);
    WriteFileAt(product + "/setup.ini", kSetupIni);
    WriteFileAt(product + "/licence.txt", "Licence\r\n");
    WriteFileAt(product + "/files/readme.txt", "Read me\r\n");
    WriteFileAt(product + "/files/sub/data.bin", std::string(300, '\x07') + "end");
    SetModificationTime(product + "/files/sub");
    SetModificationTime(product + "/files");
    WriteFileAt(languages + "/deutsch.lng", "[Buttons]\r\nNext = Weiter\r\n");
    WriteFileAt(languages + "/english.lng", "[Buttons]\r\nNext = Next\r\n");
    WriteFileAt(stub, TestProgram(kStubMarker));
    shippedIcon = root_.Path() + "/quorvel-setup.ico";
    WriteFileAt(shippedIcon, TestIconFile({16, 32}, 's'));
    environment.executableDir = root_.Path() + "/bin";  // holds no setup-stub.exe
    environment.builtInLanguagesDir = languages;
    environment.builtInIconPath = shippedIcon;
  }

  ToolRun Run(const std::vector<std::string>& args) {
    StringConsole console;
    int code = RunPackTool(args, environment, console);
    return {code, console.out, console.err};
  }

  ToolRun Build(const std::string& output) {
    return Run({"build", product, "-o", output, "--stub", stub});
  }

  // Builds the fixture into `installer` and fails the test when that fails.
  void BuildInstaller() {
    ToolRun run = Build(installer);
    ASSERT_EQ(run.code, 0) << run.err;
  }

  // The stub part of `path`: what lies before its pack.
  std::vector<uint8_t> StubPart(const std::string& path) {
    PackReader reader;
    EXPECT_EQ(reader.Open(path, nullptr), 1);
    const std::string bytes = ReadFileBytes(path);
    return Bytes(bytes.substr(0, reader.DataOffset()));
  }

  // The outer pack of `installer` extracted into `folder`.
  void ExtractOuter(const std::string& folder) {
    PackReader reader;
    ASSERT_EQ(reader.Open(installer, nullptr), 1);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(reader.ExtractAll(folder, "").Clean());
  }

  // setup.pck of `installer`, opened in `inner` and extracted into `folder`.
  void ExtractInner(const std::string& folder, PackReader* inner) {
    ExtractOuter(out + "/outer");
    ASSERT_EQ(inner->Open(out + "/outer/setup.pck", nullptr), 1);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(inner->ExtractAll(folder, "").Clean());
  }

  static constexpr const char* kSetupIni =
      "[Info]\r\nTitel = Fixture Product\r\nVersion = 2.5\r\nPrgSize = 1 KB\r\n"
      "[Settings]\r\nLanguage = deutsch.lng#7|english.lng#9|\r\n"
      "[Task]\r\nMutexString =  FixtureMutex \r\n";

  TemporaryFolder root_;

 public:  // the fixture's paths, also for tables of cases that change them
  std::string product, languages, stub, out, installer, shippedIcon;
  ToolEnvironment environment;
};

}  // namespace quorvel::pack::testing
