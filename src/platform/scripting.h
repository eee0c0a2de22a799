// Platform layer, scripting: the one script engine of the run (the Script
// Control, a COM object of Windows) and the hand-over of a script's text
// to it. The engine is made at start-up and released at the end.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel::platform {

// Creates the engine (language VBScript); false when Windows has none.
// Needs COM, so it follows the process set-up.
bool StartScriptEngine();
void EndScriptEngine();

struct ScriptOutcome {
  enum Kind {
    NoEngine,  // no engine was made at start-up
    Ran,       // the code was parsed and its top-level statements ran
    Failed,    // the engine reported an error (code, its description and line)
  } kind;
  int32_t code = 0;
  std::string description = {};
  int32_t line = 0;
};

// Sets the language ("VBScript" or "JScript") and the time-out, then hands
// the text (8-bit, ANSI code page) to AddCode, which runs it now.
ScriptOutcome RunScriptCode(const std::string& language, const std::string& text,
                            uint32_t timeoutMilliseconds);

}  // namespace quorvel::platform
