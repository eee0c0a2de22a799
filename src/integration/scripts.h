// System integration: the product's script (VBScript or JScript) run at the
// end of the installation in the installer's own script engine, with four
// constants that say where the installation went.
#pragma once
#include <string>

namespace quorvel {

enum class ScriptKind { None, VBScript, JScript };

// By the extension after the path's last "." (none when a "\" or "/"
// follows it), letter case ignored: "vbs" and "js".
ScriptKind ScriptKindOf(const std::string& path);

// The constant lines placed before the script's own text: qvProgDir,
// qvSetupDir, qvStartMenuDir and qvGUID from the run state, each line ended
// by CR LF; JScript doubles every backslash. Empty for ScriptKind::None.
std::string ScriptConstantLines(ScriptKind kind);

// The file's lines (ended by CR, LF, CR LF or a zero byte), each followed
// by CR LF.
std::string ScriptLinesOf(const std::string& content);

// Yes when the text was handed to the engine. A file that cannot be read,
// an unknown extension, a missing engine or an error of the script is
// recorded as a failure; nothing else of the installation depends on it.
bool RunScript(const std::string& path);

}  // namespace quorvel
