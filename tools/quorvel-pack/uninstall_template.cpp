// Builder: the text of the uninstall.dat template.
#include "uninstall_template.h"

#include <cstdio>

namespace quorvel::pack {

// Builds the uninstall log's text in memory: comment lines, the product's settings, then one
// numbered key for each file in the order given. The `key` helper writes through `line`, which
// adds the line end.
std::string UninstallTemplate(const ProductDescription& description,
                              const std::vector<std::string>& fileNames) {
  std::string text;
  const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
  const auto key = [&line](const std::string& name, const std::string& value) {
    line(name + " = " + value);
  };
  line("; uninstall.dat: the uninstall log of " + description.titel);
  line("; written by quorvel-pack");
  line("[Settings]");
  key("ProgName", description.titel);
  key("Version", description.version);
  key("NoDelAll", "0");
  key("MutexString", description.mutexString);
  key("Script", "0");
  line("[Files]");
  for (size_t i = 0; i < fileNames.size(); ++i) {
    char number[32];
    // Numbers start at F0001; four digits are a minimum, so the 10000th file gets F10000.
    std::snprintf(number, sizeof number, "F%04zu", i + 1);
    key(number, fileNames[i]);
  }
  return text;
}

}  // namespace quorvel::pack
