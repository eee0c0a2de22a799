// Builder: the icon and version resources of the installer and the
// uninstaller. The description's 8-bit texts are in the build's code page
// and the command line's in UTF-8; both reach UTF-16 through the one
// converter, so a text the installer could not show is refused here too.
#include "installer_resources.h"

#include <cstdio>

#include "local_files.h"
#include "pe_resource_format.h"
#include "pe_resource_writer.h"
#include "text/ascii_case.h"
#include "text/code_page.h"

namespace quorvel::pack {
namespace {

constexpr const char* kProductIconName = "setup.ico";
constexpr uint16_t kIconGroupId = 1;

bool ToUtf16(unsigned codePage, const std::string& bytes, const std::string& what,
             std::u16string* utf16, std::string* error) {
  ConversionStop stop;
  if (CodePageToUtf16(codePage, bytes, utf16, &stop)) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%s: the byte 0x%02X at offset %zu is no character of code page %u",
                what.c_str(), unsigned(uint8_t(bytes[stop.offset])), stop.offset, codePage);
  *error = text;
  return false;
}

// A command-line text (UTF-8) in UTF-16, by way of the code page that the
// product's own texts are in.
bool Utf8ToUtf16(unsigned codePage, const std::string& utf8, const std::string& what,
                 std::u16string* utf16, std::string* error) {
  std::string bytes;
  ConversionStop stop;
  if (!Utf8ToCodePage(codePage, utf8, &bytes, &stop)) {
    *error = what + ": " +
             (stop.codePoint == 0 ? std::string("not UTF-8")
                                  : CodePointName(stop.codePoint) + " is not in code page " +
                                        std::to_string(codePage));
    return false;
  }
  return ToUtf16(codePage, bytes, what, utf16, error);
}

// setup.ico at the top of the product folder, in any letter case; empty
// when there is none.
std::string ProductIconPath(const std::string& productDir) {
  std::vector<std::string> names;
  std::string ignored;
  if (!ListLocalFolder(productDir, &names, &ignored)) return "";
  for (const std::string& name : names) {
    const std::string path = productDir + "/" + name;
    if (SameIgnoringAsciiCase(name, kProductIconName) && IsRegularFile(path)) return path;
  }
  return "";
}

std::string IconPath(const BuildRequest& request, const ToolEnvironment& environment) {
  if (!request.iconOption.empty()) return request.iconOption;
  const std::string product = ProductIconPath(request.productDir);
  return product.empty() ? ResolveShippedIconPath(environment) : product;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string DottedNumbers(const pe::VersionNumbers& numbers) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += (i ? "." : "") + std::to_string(numbers.parts[i]);
  return Ascii(text);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool MakeProgramLook(const BuildRequest& request, const ProductDescription& description,
                     const ToolEnvironment& environment, ProgramLook* look, std::string* error) {
  const std::string iconPath = IconPath(request, environment);
  if (iconPath.empty()) {
    *error = "no installer icon: give --icon FILE.ico or put setup.ico into the product folder "
             "(the builder's own quorvel-setup.ico is missing)";
    return false;
  }
  std::vector<uint8_t> iconFile;
  if (!ReadWholeFile(iconPath, &iconFile, error)) return false;
  if (!pe::ReadIconFile(iconFile, &look->icon, error)) {
    *error = "the icon " + iconPath + " cannot be used: " + *error;
    return false;
  }
  look->numbers = pe::LeadingVersionNumbers(description.version);
  const unsigned codePage = request.codePage;
  return ToUtf16(codePage, description.titel, "setup.ini Info/Titel", &look->titel, error) &&
         ToUtf16(codePage, description.version, "setup.ini Info/Version", &look->version, error) &&
         ToUtf16(codePage, description.author, "setup.ini Info/Author", &look->author, error) &&
         Utf8ToUtf16(codePage, request.copyright, "--copyright", &look->copyright, error);
}

bool GiveProgramLook(const ProgramLook& look, const std::string& role, const std::string& fileName,
                     unsigned codePage, const std::string& name, std::vector<uint8_t>* program,
                     std::string* error) {
  std::u16string originalName;
  if (!Utf8ToUtf16(codePage, FileNameOf(fileName), "the name " + fileName, &originalName, error))
    return false;
  const std::vector<pe::VersionString> strings = {
      {u"CompanyName", look.author},
      {u"FileDescription", look.titel + u" " + Ascii(role)},
      {u"FileVersion", DottedNumbers(look.numbers)},
      {u"LegalCopyright", look.copyright},
      {u"OriginalFilename", originalName},
      {u"ProductName", look.titel},
      {u"ProductVersion", look.version},
  };
  std::vector<pe::Resource> resources = pe::IconResources(look.icon, kIconGroupId, pe::kNeutralLanguage);
  resources.push_back(pe::VersionResource(look.numbers, strings));
  if (resources.back().bytes.empty()) {
    *error = "the version information is too long (a Titel or --copyright of thousands of characters?)";
    return false;
  }
  if (!pe::WriteResources(program, resources, error)) {
    *error = "cannot write the icon and version into " + name + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace quorvel::pack
