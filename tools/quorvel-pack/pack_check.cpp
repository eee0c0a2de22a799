// Builder: the check command, on top of the description and language
// checks: finds the files, reads them with the installer's INI reader and
// prints the findings, those of setup.ini first.
#include "pack_check.h"

#include <algorithm>

#include "check_values.h"
#include "description_check.h"
#include "language_check.h"
#include "local_files.h"
#include "nearest_name.h"
#include "path_length_check.h"
#include "payload/ini_document.h"
#include "product_folder.h"
#include "product_texts.h"
#include "text/ascii_case.h"

namespace quorvel::pack {
namespace {

// The files the installer looks for by a fixed name beside setup.ini.
constexpr const char* kFixedNames[] = {"licence.rtf", "licence.txt", "readme.rtf",
                                       "readme.txt",  "header.ico",  "RuzaveVA.exe",
                                       "RurozAV.exe", "DedivOD.exe"};

std::vector<IniLine> LinesOf(const std::string& path) {
  IniDocument document;
  document.Open(path);
  std::vector<IniLine> lines = document.Lines();
  document.Close();
  return lines;
}

// The line of Settings/Language as the installer reads it: the first key of
// that name in the first [Settings].
unsigned LanguageListLine(const std::vector<IniLine>& description) {
  bool inFirstSettings = false, settingsSeen = false;
  for (const IniLine& line : description) {
    if (line.kind == IniLine::Kind::Group) {
      inFirstSettings = !settingsSeen && SameIgnoringAsciiCase(line.name, "Settings");
      settingsSeen = settingsSeen || inFirstSettings;
    } else if (inFirstSettings && line.kind == IniLine::Kind::Key &&
               SameIgnoringAsciiCase(line.name, "Language")) {
      return line.line;
    }
  }
  return 0;
}

// The file's bytes; empty when it cannot be read (the build reports that).
std::string FileBytes(const std::string& path) {
  std::vector<uint8_t> data;
  std::string ignored;
  if (!ReadWholeFile(path, &data, &ignored)) return "";
  return std::string(data.begin(), data.end());
}

std::string ActualName(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& candidate : names) {
    if (SameIgnoringAsciiCase(candidate, name)) return candidate;
  }
  return name;
}

// A file beside setup.ini whose name is a slip away from a name the
// installer looks for ("license.txt") is never shown.
void CheckFixedNames(const ProductFiles& files, std::vector<Finding>* findings) {
  const std::vector<std::string> fixed(std::begin(kFixedNames), std::end(kFixedNames));
  for (const std::string& name : files.packed) {
    if (std::any_of(fixed.begin(), fixed.end(),
                    [&](const std::string& known) { return SameIgnoringAsciiCase(known, name); }))
      continue;
    const std::string near = NearestName(name, fixed);
    if (!near.empty()) {
      findings->push_back({name, 0, name,
                           "the installer does not look for this name; did you mean " +
                               Quoted(near) + "?"});
    }
  }
}

// By line within each file, files in the order they were checked; a
// finding of no line first.
void SortByLine(std::vector<Finding>* findings) {
  std::vector<std::string> files;
  for (const Finding& finding : *findings) {
    if (std::find(files.begin(), files.end(), finding.file) == files.end()) files.push_back(finding.file);
  }
  auto rank = [&](const Finding& f) { return std::find(files.begin(), files.end(), f.file) - files.begin(); };
  std::stable_sort(findings->begin(), findings->end(), [&](const Finding& a, const Finding& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool CheckProduct(const std::string& productDir, const std::string& languagesDir,
                  unsigned codePage, std::vector<Finding>* findings, std::string* error) {
  findings->clear();
  ProductFiles files;
  if (!ListProductFiles(productDir, languagesDir, codePage, &files, error)) return false;
  if (!files.HasPacked("setup.ini")) {
    *error = "the product folder " + productDir + " has no setup.ini";
    return false;
  }
  TemporaryFolder converted;
  if (!converted.Ok()) {
    *error = "cannot create a temporary folder";
    return false;
  }
  // A text is read as the build converts it; one that cannot be converted
  // is a finding at its line, and is read as it stands.
  const auto readable = [&](const std::string& name) {
    const std::string path = productDir + "/" + name;
    std::string readPath;
    uint64_t size;
    TextProblem problem;
    if (TextCopyInCodePage(path, name, codePage, converted.Path(), &readPath, &size, &problem))
      return readPath;
    findings->push_back({name, problem.line, "code page", problem.message});
    return path;
  };
  const std::string setupIni = readable(ActualName(files.packed, "setup.ini"));
  std::vector<IniLine> description = LinesOf(setupIni);
  CheckDescription(description, files, findings);
  CheckFixedNames(files, findings);

  IniDocument reader;
  reader.Open(setupIni);
  reader.SelectGroup("Settings");
  const std::string languageList = reader.ReadString("Language");
  const std::string defaultDir = reader.ReadString("DefaultDir");
  reader.SelectGroup("Task");
  const std::string scriptFile = reader.ReadString("ScriptFile");
  reader.Close();
  CheckPathLengths(defaultDir, files, findings);
  // The shipped language files are complete (a test sees to it); only the
  // product's own are checked for their texts. The code page of each file
  // that the installer gets is checked, the product's own or the shipped one.
  const unsigned listLine = LanguageListLine(description);
  for (const std::string& name : LanguageFileNames(languageList)) {
    if (!files.HasPacked(name)) {
      if (!files.HasShippedLanguage(name)) continue;
      const std::string shipped = files.languagesDir + "/" + ActualName(files.shippedLanguages, name);
      CheckLanguageCodePage(name, FileBytes(shipped), codePage, listLine, findings);
      continue;
    }
    const std::string actual = ActualName(files.packed, name);
    CheckLanguageCodePage(actual, FileBytes(productDir + "/" + actual), codePage, listLine, findings);
    CheckLanguageFile(actual, LinesOf(readable(actual)), findings);
  }
  // The other texts the build converts: a character they lack is found here too.
  const std::vector<std::string> languages = LanguageFileNames(languageList);
  for (const std::string& name : TextFileNames(languageList, scriptFile)) {
    if (name == "setup.ini" || !files.HasPacked(name) ||
        std::find(languages.begin(), languages.end(), name) != languages.end())
      continue;
    readable(ActualName(files.packed, name));
  }
  SortByLine(findings);
  return true;
}

std::string FindingsText(const std::string& productDir, const std::vector<Finding>& findings) {
  const std::string folder = WithoutTrailingSlashes(productDir);
  std::string text;
  for (Finding finding : findings) {
    if (folder != ".") finding.file = folder + "/" + finding.file;
    text += FindingText(finding) + "\n";
  }
  return text;
}

int RunCheck(const std::string& productDir, const std::string& languagesOption, unsigned codePage,
             bool strict, const ToolEnvironment& environment, Console& console) {
  std::vector<Finding> findings;
  std::string error;
  if (!CheckProduct(productDir, ResolveLanguagesDir(languagesOption, environment), codePage,
                    &findings, &error)) {
    console.Err("quorvel-pack check: " + error + "\n");
    return 1;
  }
  console.Out(FindingsText(productDir, findings));
  if (findings.empty()) return 0;
  console.Err("quorvel-pack check: " + std::to_string(findings.size()) +
              (findings.size() == 1 ? " finding" : " findings") +
              (strict ? " (--strict: an error)\n" : "\n"));
  return strict ? 1 : 0;
}

}  // namespace quorvel::pack
