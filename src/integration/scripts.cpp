// System integration: building the script's text and handing it to the
// engine. JScript's constants are declared with "var": "const" is only a
// reserved word in the JScript 5 engines of Windows, and a compile error
// there, so with it no JScript script would run at all.
#include "integration/scripts.h"

#include <cstdint>

#include "text/path_text.h"
#include "text/ascii_case.h"
#include "text/decimal_text.h"
#include "platform/files.h"
#include "platform/scripting.h"
#include "state/setup_state.h"
#include "text/joined_text.h"

namespace quorvel {

namespace {

constexpr uint32_t kScriptTimeoutMs = 20000;
constexpr uint64_t kMaxScriptSize = 16u << 20;  // far beyond any installer script

struct ConstantLine {
  const char* vbscript;
  const char* jscript;
  const std::string SetupState::*value;
};
// The first JScript line has two blanks before "=".
const ConstantLine kConstants[] = {
    {"Const qvProgDir = ", "var qvProgDir  = ", &SetupState::InstallDir},
    {"Const qvSetupDir = ", "var qvSetupDir = ", &SetupState::ExtractDir},
    {"Const qvStartMenuDir = ", "var qvStartMenuDir = ", &SetupState::StartMenuDir},
    {"Const qvGUID = ", "var qvGUID = ", &SetupState::GUID},
};
constexpr int32_t kConstantCount = sizeof kConstants / sizeof kConstants[0];

bool ReadWholeFile(const std::string& path, std::string* content) {
  platform::FileHandle file = platform::OpenFile(path, platform::FileAccess::Read);
  if (!file) return false;
  uint64_t size = 0;
  bool read = platform::FileSizeOf(file, &size) && size <= kMaxScriptSize;
  if (read && size > 0) {
    content->resize(static_cast<size_t>(size));
    read = platform::ReadExact(file, &(*content)[0], static_cast<uint32_t>(size));
  }
  platform::CloseFile(file);
  return read;
}

}  // namespace

ScriptKind ScriptKindOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("\\/", dot) != std::string::npos) {
    return ScriptKind::None;
  }
  const std::string extension = path.substr(dot + 1);
  if (SameIgnoringAsciiCase(extension, "vbs")) return ScriptKind::VBScript;
  if (SameIgnoringAsciiCase(extension, "js")) return ScriptKind::JScript;
  return ScriptKind::None;
}

std::string ScriptConstantLines(ScriptKind kind) {
  if (kind == ScriptKind::None) return "";
  const SetupState& setup = Setup();
  std::string lines;
  for (const ConstantLine& constant : kConstants) {
    const std::string& value = setup.*constant.value;
    if (kind == ScriptKind::VBScript) {
      lines += constant.vbscript + ("\"" + value + "\"\r\n");
    } else {
      lines += constant.jscript + ("\"" + ReplaceAll(value, "\\", "\\\\") + "\";\r\n");
    }
  }
  return lines;
}

std::string ScriptLinesOf(const std::string& content) {
  std::string lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = start;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n' &&
           content[end] != '\0') {
      ++end;
    }
    lines.append(content, start, end - start);
    lines += "\r\n";
    if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

bool RunScript(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, &content)) {
    RecordFailure(FailureKind::Script, path + ": the file cannot be read");
    return false;
  }
  const ScriptKind kind = ScriptKindOf(path);
  if (kind == ScriptKind::None) {
    RecordFailure(FailureKind::Script, path + ": neither VBScript (.vbs) nor JScript (.js)");
    return false;
  }
  const std::string text = ScriptConstantLines(kind) + ScriptLinesOf(content);
  const platform::ScriptOutcome outcome = platform::RunScriptCode(
      kind == ScriptKind::VBScript ? "VBScript" : "JScript", text, kScriptTimeoutMs);
  switch (outcome.kind) {
    case platform::ScriptOutcome::NoEngine:
      RecordFailure(FailureKind::Script, path + ": Windows offers no script engine");
      return false;
    case platform::ScriptOutcome::Failed: {
      // The engine counts the constant lines too; the author counts from the file's first.
      const int32_t line = outcome.line > kConstantCount ? outcome.line - kConstantCount : outcome.line;
      // Some engines leave the description empty: the code still tells the error.
      const std::string said =
          outcome.description.empty() ? ResultCodeText(outcome.code) : outcome.description;
      RecordFailure(FailureKind::Script, path + ": line " + SignedDecimalText(line) + ": " + said);
      return true;
    }
    case platform::ScriptOutcome::Ran: break;
  }
  return true;
}

}  // namespace quorvel
