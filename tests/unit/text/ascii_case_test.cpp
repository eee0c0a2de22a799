// Text tests, the extension check: the text after the last dot, letter
// case ignored, neither a prefix nor a longer ending counting.
#include <gtest/gtest.h>

#include <string>

#include "text/ascii_case.h"

namespace quorvel {
namespace {

struct ExtensionCase {
  const char *path, *extension;
  bool expected;
};

TEST(HasExtension, ComparesAllTheTextAfterTheLastDotIgnoringCase) {
  const ExtensionCase cases[] = {
      {"licence.rtf", "rtf", true},
      {"licence.RTF", "rtf", true},
      {"Demo.Exe", "exe", true},
      {"archive.tar.exe", "exe", true},
      {"setup.exe.txt", "exe", false},
      {"licence.rt", "rtf", false},   // shorter ending
      {"licence.rtfx", "rtf", false},  // longer ending
      {"licence", "rtf", false},       // no dot
      {"rtf", "rtf", false},
      {"licence.", "", true},          // an empty ending after a final dot
      {"licence.", "rtf", false},
  };
  for (const ExtensionCase& c : cases)
    EXPECT_EQ(HasExtension(c.path, c.extension), c.expected) << c.path << " / " << c.extension;
}

}  // namespace
}  // namespace quorvel
