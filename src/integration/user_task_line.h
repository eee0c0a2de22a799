// System integration: the text of one user task of the description: its
// fields separated by "|", the numbers in them, the shortcut names, and the
// macro rules by which each type turns a field into a path or a value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The fields of a task line, numbered from 1; a field beyond the last "|"
// (and any field asked for beyond it) is empty. Blanks stay with their field.
class TaskLine {
 public:
  explicit TaskLine(const std::string& line);
  const std::string& Field(size_t number) const;

 private:
  std::vector<std::string> fields_;
};

// A decimal field (type, icon index, register flag) kept in 8 bits, signed.
int8_t TaskSmallNumber(const std::string& field);
// The task count of UserTask/Number: its low 16 bits, signed.
int16_t TaskCount(int32_t number);
// The shortcut file name: ".lnk" appended unless it already ends so, exactly.
std::string LinkFileName(const std::string& name);

// Shortcut targets and icon files: exactly two "%" expand the folder macros
// relative to the Program Files folder; anything else is below InstallDir.
std::string ResolveTaskTarget(const std::string& field);
// The copy task's destination (folder + name): the run-time folders, then
// the folder macros in relative mode.
std::string ResolveCopyDestination(const std::string& folderAndName);
// The registry task's value text: the run-time folders only.
std::string ResolveRegistryText(const std::string& field);
// The INI task's value: the folder macros, then StartMenuDir, InstallDir, ProgDir.
std::string ResolveIniValue(const std::string& field);
// The run task's folder: the folder macros, then "%ProgDir%" (not "%InstallDir%").
std::string ResolveRunFolder(const std::string& field);

}  // namespace quorvel
