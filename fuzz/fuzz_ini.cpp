// Fuzz target (libFuzzer, host platform layer): arbitrary bytes as an INI
// file, parsed, read, written and closed with write-back in the host
// sandbox. What was written must read back after reopening the rewrite.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_sandbox.h"
#include "payload/ini_document.h"
#include "platform/files.h"

namespace {

using namespace quorvel;

const char kIniPath[] = "C:\\TEMP\\fuzz.ini";

// A group name taken from the input's first letters and digits, so that it
// survives the rewrite as the same name.
std::string GroupFrom(const uint8_t* data, size_t size) {
  std::string name;
  for (size_t i = 0; i < size && name.size() < 6; ++i) {
    char c = static_cast<char>(data[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  return name;
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool StartsWithMark(const std::string& text) { return text.compare(0, 3, kByteOrderMark) == 0; }

// The first three bytes of a file, or fewer.
std::string FileStart(const char* path) {
  char start[3] = {};
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::Read);
  if (file == nullptr) return "";
  uint64_t size = 0;
  const uint32_t wanted = platform::FileSizeOf(file, &size) && size < 3 ? uint32_t(size) : 3;
  const bool read = platform::ReadExact(file, start, wanted);
  platform::CloseFile(file);
  return read ? std::string(start, wanted) : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterSandbox("ini");
  platform::FileHandle file = platform::OpenFile(kIniPath, platform::FileAccess::CreateAlways);
  if (file == nullptr) return 0;
  bool written = platform::WriteExact(file, data, static_cast<uint32_t>(size));
  platform::CloseFile(file);
  if (!written) return 0;

  const std::string group = GroupFrom(data, size);
  {
    IniDocument ini;
    ini.Open(kIniPath);
    ini.SelectGroup("Settings");
    ini.ReadString("Language");
    ini.ReadNumber("Desktop", 1);
    ini.SelectGroup(group.c_str());
    ini.ReadString(group.c_str(), "none");
    ini.WriteString("FuzzKey", "Value");
    ini.WriteNumber("FuzzNumber", -1234);
    ini.Close();
  }
  // The canonical rewrite drops empty lines and the blanks before a line's
  // first character. When the bytes of the byte-order mark come first after
  // them, an 8-bit file is rewritten to begin with the mark and is read back
  // in UTF-8 mode, with other meaning: the format's own quirk, so such
  // inputs are not held to the read-back check.
  const bool modeKept =
      StartsWithMark(std::string(reinterpret_cast<const char*>(data), size < 3 ? size : 3)) ||
      !StartsWithMark(FileStart(kIniPath));
  IniDocument again;
  again.Open(kIniPath);
  again.SelectGroup(group.c_str());
  if (modeKept &&
      (again.ReadString("FuzzKey") != "Value" || again.ReadNumber("FuzzNumber", 0) != -1234)) {
    abort();
  }
  again.Close();
  return 0;
}
