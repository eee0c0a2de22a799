// libFuzzer target of the builder's PE resource code: arbitrary bytes as a
// program (the stub or Uninstall.exe) and as an icon file. A program the
// writer accepts reads back with the resources it was given, and writing
// the same resources again changes nothing; a refused program is left as
// it was.
#include <cstdint>
#include <string>
#include <vector>

#include "icon_file.h"
#include "pe_resource_format.h"
#include "pe_resource_writer.h"
#include "version_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvel::pe;
  const std::vector<uint8_t> input(data, data + size);
  std::string error;
  std::vector<IconImage> images;
  if (ReadIconFile(input, &images, &error) && images.empty()) __builtin_trap();

  std::vector<Resource> added = IconResources(images, 1, kNeutralLanguage);
  added.push_back(VersionResource(LeadingVersionNumbers("1.2.3"), {{u"ProductName", u"Fuzzed"}}));
  std::vector<uint8_t> program = input;
  if (!WriteResources(&program, added, &error)) {
    if (program != input) __builtin_trap();
    return 0;
  }
  PeLayout layout;
  std::vector<Resource> resources;
  if (!ReadPeLayout(program, &layout, &error) || !ReadResources(program, layout, &resources, &error))
    __builtin_trap();
  for (const Resource& wanted : added) {
    bool found = false;
    for (const Resource& r : resources)
      found = found || (r.type == wanted.type && r.name == wanted.name && r.bytes == wanted.bytes);
    if (!found) __builtin_trap();
  }
  const std::vector<uint8_t> once = program;
  if (!WriteResources(&program, added, &error) || program != once) __builtin_trap();
  return 0;
}
