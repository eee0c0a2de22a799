// End-to-end fixture program: writes an installer that the builder would
// refuse to make, a stub with an outer pack whose setup.pck holds names
// that Windows cannot hold as written beside one good file, so that a test
// can see what the installation does with them.
//   unsafe_names_installer STUB SETUP_INI OUTPUT
#include <cstdio>
#include <string>
#include <vector>

#include "payload/pack_writer.h"

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>* bytes) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes->insert(bytes->end(), buffer, buffer + got);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

quorvel::PackWriterEntry FileEntry(const std::string& name, const std::vector<uint8_t>& data) {
  quorvel::PackWriterEntry entry;
  entry.name = name;
  entry.data = data;
  entry.creationTime = entry.lastWriteTime = 132593079670000000ull;  // 2021-03-04 05:06:07 UTC
  return entry;
}

quorvel::PackWriterEntry TextEntry(const std::string& name, const std::string& text) {
  return FileEntry(name, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: unsafe_names_installer STUB SETUP_INI OUTPUT\n");
    return 2;
  }
  std::vector<uint8_t> installer, setupIni;
  if (!ReadAll(argv[1], &installer) || !ReadAll(argv[2], &setupIni)) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  // The same forms as the builder's: every entry a checked block.
  quorvel::PackWriteOptions options;
  options.storage = quorvel::PackStorage::AlwaysBlock;
  const std::vector<uint8_t> inner = quorvel::WritePack(
      {TextEntry("COM1.log", "device\r\n"), TextEntry("NUL.txt", "device\r\n"),
       TextEntry("data.txt:hidden", "stream\r\n"), TextEntry("ok.txt", "good\r\n"),
       TextEntry("space ", "blank\r\n"), TextEntry("sub\\aux.ini", "device\r\n"),
       TextEntry("trail.", "dot\r\n")},
      options);
  options.dataOffset = uint32_t(installer.size());
  const std::vector<uint8_t> outer =
      quorvel::WritePack({FileEntry("setup.ini", setupIni), FileEntry("setup.pck", inner)}, options);
  installer.insert(installer.end(), outer.begin(), outer.end());
  FILE* out = std::fopen(argv[3], "wb");
  const bool written = out != nullptr &&
                       std::fwrite(installer.data(), 1, installer.size(), out) == installer.size();
  if (out != nullptr && std::fclose(out) != 0) return 1;
  return written ? 0 : 1;
}
