// Builder: the product's own texts in the installer's code page. Authors on
// Linux write UTF-8; the installer reads 8-bit text in the ANSI code page. A
// text that is valid UTF-8 and holds non-ASCII characters is converted (its
// byte-order mark dropped); any other is taken as written in the code page
// already and stays as it is, as do RTF documents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::pack {

// Why a text cannot be read in the code page: at a line for a character the
// code page lacks, at none when the file cannot be read or its copy written.
struct TextProblem {
  unsigned line = 0;
  std::string message;
};

// `content` in `codePage`. `*converted` says whether it changed.
bool TextInCodePage(const std::string& content, unsigned codePage, std::string* text,
                    bool* converted, TextProblem* problem);

// The file at `hostPath` as the installer should read it: its own path when
// it stays as written, else a copy converted into `folder` under `hostName`,
// its name on this machine. `size` is the size of what is to be read.
bool TextCopyInCodePage(const std::string& hostPath, const std::string& hostName, unsigned codePage,
                        const std::string& folder, std::string* readPath, uint64_t* size,
                        TextProblem* problem);

// "NAME:LINE: message", as editors and CI logs link it.
std::string ProblemText(const std::string& hostName, const TextProblem& problem);

// The top-level files the installer reads as text, by the names setup.ini
// gives them: setup.ini, licence.txt, readme.txt, the language files of
// `languageList` and the script `scriptFile`.
std::vector<std::string> TextFileNames(const std::string& languageList,
                                       const std::string& scriptFile);

}  // namespace quorvel::pack
