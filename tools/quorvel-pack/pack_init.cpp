// Builder: the starter product of init. The title comes from the folder's
// name when Windows can take it as a folder name; the GUID is new for every
// product, since it names the product's registry keys.
#include "pack_init.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "local_files.h"
#include "text/code_page.h"

namespace quorvel::pack {
namespace {

// Turns a missing or empty folder into a product folder that build can pack. RunInit refuses a
// path that holds anything already, takes a title from the folder's own name through TitleOf, and
// draws a fresh identity with NewGuid. Both go into the text that StarterDescription assembles,
// and WriteText puts that text and the three fixed ones on disk. The steps run in a fixed order,
// and the first one that fails skips the rest and supplies the message.
constexpr char kPlaceholderName[] = "program.txt";

constexpr char kPlaceholder[] =
    "This file stands in for your program.\r\n"
    "\r\n"
    "Put your program's files into this folder (files/): they are installed into the\r\n"
    "installation folder as they lie here, subfolders included. Then name the main\r\n"
    "program in setup.ini, for example:\r\n"
    "\r\n"
    "    [Settings]\r\n"
    "    ProgExe = my-program.exe\r\n"
    "\r\n"
    "and delete this file.\r\n";

constexpr char kLicence[] =
    "LICENCE AGREEMENT\r\n"
    "\r\n"
    "Replace this text with the licence of your product. The installer shows it on\r\n"
    "its second page, and the user must accept it before the installation goes on.\r\n"
    "Delete licence.txt to leave that page out; a licence.rtf is shown as rich text.\r\n";

constexpr char kReadme[] =
    "README\r\n"
    "\r\n"
    "Replace this text with what the user should know before installing: what the\r\n"
    "product does, what it needs, what is new in this version. The installer shows it\r\n"
    "on its information page. Delete readme.txt to leave that page out; a readme.rtf\r\n"
    "is shown as rich text.\r\n";

// Characters Windows refuses in a folder name, which the title becomes.
bool UsableTitle(const std::string& name) {
  // The empty test comes first because back() needs at least one character. Windows drops a
  // trailing space or dot when it creates a folder, so the title "My App." and its folder "My App"
  // would no longer agree.
  if (name.empty() || name == "." || name == ".." || name.back() == ' ' || name.back() == '.')
    return false;
  // Unsigned, so that the bytes of a non-ASCII letter count as 128 and up; as a signed char they
  // would be negative and fall under the control character test.
  for (unsigned char c : name) {
    // Windows itself allows a percent sign in names, but the title is written right behind
    // %ProgramFiles% in DefaultDir, where percent signs mark a variable. "50% more" is therefore
    // refused.
    if (c < 32 || std::string("<>:\"/\\|?*%").find(char(c)) != std::string::npos) return false;
  }
  return true;
}

std::string TitleOf(const std::string& productDir) {
  // "." and "my-product/" name their folder too.
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(productDir, ignored).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  const std::string name = path.filename().string();
  // Written as UTF-8: the build converts it to its code page.
  if (IsUtf8(name) && UsableTitle(name)) return name;
  return "My Product";
}

std::string NewGuid() {
  std::random_device random;
  unsigned char bytes[16];
  // One draw per byte; the cast keeps the low eight bits of each.
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  // Bytes 6 and 8 give up some random bits to fixed marks. A drawn 0xAB in byte 6 becomes 0x4B,
  // and 0xFF in byte 8 becomes 0xBF, so the third group starts with 4 and the fourth with 8, 9, A
  // or B.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  char text[40];
  // 32 hex digits, four hyphens and two braces make 38 characters, 39 with the closing zero, which
  // fits the 40 of `text`.
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  return WriteFileAtomically(path, {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}},
                             error);
}

}  // namespace

std::string StarterDescription(const std::string& title, const std::string& guid) {
  return "; setup.ini: what the installer of " + title + " installs, and how.\r\n"
         "; Every key is described in docs/setup-ini.md. Lines starting with \";\" are\r\n"
         "; comments. After a change, run: quorvel-pack check <this folder>\r\n"
         "\r\n"
         "[Info]\r\n"
         "; The product's name and version, shown by the wizard and in the list of\r\n"
         "; installed programs.\r\n"
         "Titel = " + title + "\r\n"
         "Version = 1.0\r\n"
         "; The product's identity: keep it for every later version, so that an update\r\n"
         "; replaces this installation and proposes the user's earlier choices.\r\n"
         "GUID = " + guid + "\r\n"
         "; Shown to the user as the disk space needed.\r\n"
         "PrgSize = 1 MB\r\n"
         "Author = \r\n"
         "Web = \r\n"
         "\r\n"
         "[Settings]\r\n"
         "; The main program, one of the files below files/. Shortcuts point at it.\r\n"
         "ProgExe = " + kPlaceholderName + "\r\n"
         "; The proposed installation folder; %ProgramFiles% is the Program Files folder.\r\n"
         "DefaultDir = %ProgramFiles%" + title + "\r\n"
         "; The languages of the wizard: file#Windows language number, each ended by \"|\",\r\n"
         "; for example deutsch.lng#7|english.lng#9|. Quorvel brings 26 languages; list those\r\n"
         "; of the build's code page (--codepage, 1252 by default), as check tells you.\r\n"
         "Language = english.lng#9|\r\n"
         "\r\n"
         "[Task]\r\n"
         "; 1: propose a desktop shortcut.\r\n"
         "Desktop = 1\r\n"
         "; 1: make a start-menu folder with the program's shortcut.\r\n"
         "StartMenu = 1\r\n"
         "; 1: offer to start the program at the end.\r\n"
         "StartProg = 0\r\n"
         "\r\n"
         "[StartMenue]\r\n"
         "; The start-menu folder, inside the Programs menu.\r\n"
         "DefaultDir = " + title + "\r\n"
         "; The name of the program's shortcuts.\r\n"
         "ProgLink = " + title + "\r\n"
         "; 1: a shortcut to the uninstaller as well.\r\n"
         "Unistall = 1\r\n";
}

int RunInit(const std::string& productDir, Console& console) {
  std::error_code ignored;
  // A missing path passes, and so does an empty folder; a regular file or a folder with content is
  // refused, so init overwrites nothing that was there before it.
  if (std::filesystem::exists(productDir, ignored) &&
      !(std::filesystem::is_directory(productDir, ignored) &&
        std::filesystem::is_empty(productDir, ignored))) {
    console.Err("quorvel-pack init: " + productDir +
                " exists and is not an empty folder; init writes only a new product folder\n");
    return 1;
  }
  const std::string title = TitleOf(productDir);
  std::string error;
  // Creating files/ first also brings the product folder into being, which the files written after
  // it need.
  if (!MakeFolders(productDir + "/files", &error) ||
      !WriteText(productDir + "/setup.ini", StarterDescription(title, NewGuid()), &error) ||
      !WriteText(productDir + "/files/" + kPlaceholderName, kPlaceholder, &error) ||
      !WriteText(productDir + "/licence.txt", kLicence, &error) ||
      !WriteText(productDir + "/readme.txt", kReadme, &error)) {
    console.Err("quorvel-pack init: " + error + "\n");
    return 1;
  }
  // The installer may not lie inside the product, which would pack it.
  const bool here = std::filesystem::equivalent(productDir, ".", ignored);
  // The hint for -o depends on where the user stands. Inside the product folder a plain setup.exe
  // would land among the files to pack, so the path goes one level up. equivalent() compares the
  // folders themselves, so a full path to the current folder counts as "here" too.
  console.Out(productDir + ": a new product \"" + title +
              "\". Put your program into files/, edit setup.ini, licence.txt and readme.txt,\n"
              "then: quorvel-pack build " + productDir + " -o " +
              (here ? "../setup.exe" : "setup.exe") + "\n");
  return 0;
}

}  // namespace quorvel::pack
