// System integration: the product's additional actions of the description's
// UserTask group (shortcuts, copied files, registry and INI values, programs
// and library registrations, file associations), each leaving its record
// for the uninstall log when the uninstaller can undo it.
#pragma once
#include <initializer_list>
#include <string>

namespace quorvel {

// Runs Task1 ... Task<Number> of setup.ini in order; no task stops the rest.
void RunUserTasks();

// The one place that forms a user-task record: the type in decimal, then
// each item after a "|". Appended to Setup().UserTaskRecords, which the
// uninstall log writes as UserTask/Task1, Task2, ...
void AddUserTaskRecord(int type, std::initializer_list<std::string> items);

}  // namespace quorvel
