// Builder: the build command. A product folder becomes setup.exe: files/ is
// packed into setup.pck, which goes with setup.ini and the other top-level
// files into the outer pack behind the setup stub.
#pragma once
#include <string>

#include "console.h"
#include "payload/block_encoder.h"
#include "text/code_page.h"
#include "tool_environment.h"

namespace quorvel::pack {

struct BuildRequest {
  std::string productDir;
  std::string outputPath;
  std::string stubOption;       // --stub, empty when not given
  std::string languagesOption;  // --languages, empty when not given
  std::string uninstallerOption{};  // --uninstaller, empty when not given
  unsigned threads = 1;         // -j: files and stretches compressed at the same time
  int level = kDefaultBlockLevel;  // --level
  unsigned codePage = kDefaultCodePage;  // --codepage: the installer's names and texts
  std::string iconOption{};   // --icon, empty when not given
  std::string copyright{};    // --copyright (UTF-8)
  std::string signCommand{};  // --sign, empty when not given
};

// 0 when the installer was written; 1 with a message on `console` otherwise,
// in which case no output file exists.
int RunBuild(const BuildRequest& request, const ToolEnvironment& environment, Console& console);

}  // namespace quorvel::pack
