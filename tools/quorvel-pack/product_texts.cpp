// Builder: which top-level files are texts, and their conversion.
#include "product_texts.h"

#include <algorithm>

#include "local_files.h"
#include "product_folder.h"
#include "text/code_page.h"
#include "text/decimal_text.h"

namespace quorvel::pack {
namespace {

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

unsigned LineAt(const std::string& text, size_t offset) {
  return unsigned(1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

// The bytes of the UTF-8 character that starts at `offset`.
std::string CharacterAt(const std::string& utf8, size_t offset) {
  const uint8_t lead = uint8_t(utf8[offset]);
  return utf8.substr(offset, lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
}

}  // namespace

bool TextInCodePage(const std::string& content, unsigned codePage, std::string* text,
                    bool* converted, TextProblem* problem) {
  *converted = false;
  if (IsAscii(content) || !IsUtf8(content)) {
    *text = content;
    return true;
  }
  const size_t start = content.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  const std::string utf8 = content.substr(start);
  ConversionStop stop;
  if (!Utf8ToCodePage(codePage, utf8, text, &stop)) {
    // Valid UTF-8 stops only at a character the code page lacks.
    problem->line = LineAt(utf8, stop.offset);
    problem->message = "the character " + CodePointName(stop.codePoint) + " \"" +
                       CharacterAt(utf8, stop.offset) + "\" is not in code page " +
                       DecimalText(codePage) + " (--codepage chooses the installer's code page)";
    return false;
  }
  *converted = true;
  return true;
}

bool TextCopyInCodePage(const std::string& hostPath, const std::string& hostName, unsigned codePage,
                        const std::string& folder, std::string* readPath, uint64_t* size,
                        TextProblem* problem) {
  *problem = TextProblem();
  std::vector<uint8_t> bytes;
  std::string text;
  bool converted;
  if (!ReadWholeFile(hostPath, &bytes, &problem->message) ||
      !TextInCodePage(std::string(bytes.begin(), bytes.end()), codePage, &text, &converted,
                      problem)) {
    return false;
  }
  *readPath = hostPath;
  *size = bytes.size();
  if (!converted) return true;
  *readPath = folder + "/" + hostName;
  *size = text.size();
  const ByteSpan part{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  return WriteFileAtomically(*readPath, {part}, &problem->message);
}

std::string ProblemText(const std::string& hostName, const TextProblem& problem) {
  return hostName + (problem.line == 0 ? "" : ":" + DecimalText(problem.line)) + ": " +
         problem.message;
}

std::vector<std::string> TextFileNames(const std::string& languageList,
                                       const std::string& scriptFile) {
  std::vector<std::string> names = {"setup.ini", "licence.txt", "readme.txt"};
  for (const std::string& language : LanguageFileNames(languageList)) names.push_back(language);
  if (!scriptFile.empty()) names.push_back(scriptFile);
  return names;
}

}  // namespace quorvel::pack
