// Shared state: every group and key of setup.ini that the installer reads,
// with the kind of value it expects, and the user-task types
// with their fields. The builder's check reads this table; a test compares it
// with the keys the installer's own readers ask for, so the two cannot drift.
#pragma once
#include <cstddef>

namespace quorvel {

enum class DescriptionValue {
  Text,           // free text
  Number,         // decimal number, all 32 bits kept
  Switch,         // decimal number; 0 = no, anything else yes; only the low 8 bits count
  InstalledFile,  // a path relative to the installation folder: one of the files below files/
  PackedFile,     // a file name beside setup.ini (the outer pack)
  ScriptFile,     // as PackedFile, run as VBScript (".vbs") or JScript (".js")
  InstallFolder,  // a folder that may hold folder macros
  LanguageList,   // "file#id|file#id|"
  ExtensionList,  // "ext|ext|"
  TaskCount,      // UserTask/Number
  TaskLine,       // UserTask/Task1, Task2, ...: fields separated by "|"
};

struct DescriptionKey {
  const char* group;
  const char* key;
  DescriptionValue value;
};

// In the order an author meets them. UserTask/"Task" stands for Task1,
// Task2, ... (the number without leading zeros).
inline constexpr DescriptionKey kDescriptionKeys[] = {
    {"Info", "Titel", DescriptionValue::Text},
    {"Info", "Version", DescriptionValue::Text},
    {"Info", "GUID", DescriptionValue::Text},
    {"Info", "PrgSize", DescriptionValue::Text},
    {"Info", "Web", DescriptionValue::Text},
    {"Info", "Date", DescriptionValue::Text},
    {"Info", "Author", DescriptionValue::Text},
    {"Info", "EMail", DescriptionValue::Text},
    {"Settings", "Language", DescriptionValue::LanguageList},
    {"Settings", "ProgExe", DescriptionValue::InstalledFile},
    {"Settings", "DefaultDir", DescriptionValue::InstallFolder},
    {"Settings", "NoCopyExt", DescriptionValue::ExtensionList},
    {"Settings", "Bitmap", DescriptionValue::PackedFile},
    {"Task", "MutexString", DescriptionValue::Text},
    {"Task", "Desktop", DescriptionValue::Number},
    {"Task", "ProgParameter", DescriptionValue::Text},
    {"Task", "StartProg", DescriptionValue::Switch},
    {"Task", "Reboot", DescriptionValue::Switch},
    {"Task", "NoUninstall", DescriptionValue::Switch},
    {"Task", "StartMenu", DescriptionValue::Switch},
    {"Task", "ScriptFile", DescriptionValue::ScriptFile},
    {"StartMenue", "DefaultDir", DescriptionValue::Text},
    {"StartMenue", "ProgLink", DescriptionValue::Text},
    {"StartMenue", "Help", DescriptionValue::InstalledFile},
    {"StartMenue", "URL", DescriptionValue::Text},
    {"StartMenue", "Exe", DescriptionValue::InstalledFile},
    {"StartMenue", "Unistall", DescriptionValue::Switch},
    {"UserTask", "Number", DescriptionValue::TaskCount},
    {"UserTask", "Task", DescriptionValue::TaskLine},
};

inline constexpr const char* kDescriptionGroups[] = {"Info", "Settings", "Task", "StartMenue",
                                                      "UserTask"};

// What one field of a task line holds.
enum class TaskField {
  Name,           // a shortcut or file name
  Target,         // a file relative to the installation folder, or a path with a folder macro
  Address,        // a web address, used as written
  IconIndex,      // a number; -1 = the target's own icon
  IconFile,       // as Target
  Arguments,      // command-line arguments
  PackedSource,   // a file name beside setup.ini
  Folder,         // a folder, may hold macros
  RootKey,        // the number of a registry root key
  KeyPath,        // a registry key path
  Text,           // a value name, a value, a group, a key, a description
  Number,         // a decimal number
  InstalledFile,  // a file relative to the installation folder, no macros
  Extension,      // a file extension without its dot
  AskFirst,       // "1" = ask the user first
};

struct UserTaskType {
  int number;
  const char* what;
  const char* layout;   // the fields in order, separated by "|" as in a task line
  // The fields (numbered from 1, the type being 1) that the task cannot do
  // without: the installer refuses a line in which one is empty. 0 = none.
  size_t needed[2];
  TaskField fields[6];  // fields 2 onwards
  size_t fieldCount;
};

inline constexpr UserTaskType kUserTaskTypes[] = {
    {0, "shortcut on the desktop", "0|name|target|icon index|icon file|arguments", {2, 3},
     {TaskField::Name, TaskField::Target, TaskField::IconIndex, TaskField::IconFile,
      TaskField::Arguments},
     5},
    {1, "shortcut in the start-menu folder", "1|name|target|icon index|icon file|arguments", {2, 3},
     {TaskField::Name, TaskField::Target, TaskField::IconIndex, TaskField::IconFile,
      TaskField::Arguments},
     5},
    {2, "web shortcut on the desktop", "2|name|address|icon index|icon file", {2, 3},
     {TaskField::Name, TaskField::Address, TaskField::IconIndex, TaskField::IconFile}, 4},
    {3, "web shortcut in the start-menu folder", "3|name|address|icon index|icon file", {2, 3},
     {TaskField::Name, TaskField::Address, TaskField::IconIndex, TaskField::IconFile}, 4},
    {4, "shortcut in the Startup folder", "4|name|target|icon index|icon file|arguments", {2, 3},
     {TaskField::Name, TaskField::Target, TaskField::IconIndex, TaskField::IconFile,
      TaskField::Arguments},
     5},
    {5, "copy a file", "5|destination name|source file|destination folder", {2, 3},
     {TaskField::Name, TaskField::PackedSource, TaskField::Folder}, 3},
    {6, "registry text value", "6|root key|key path|value name|value", {3, 0},
     {TaskField::RootKey, TaskField::KeyPath, TaskField::Text, TaskField::Text}, 4},
    {8, "value in an INI file", "8|file|group|key|value", {2, 4},
     {TaskField::InstalledFile, TaskField::Text, TaskField::Text, TaskField::Text}, 4},
    {9, "run a program or register a library", "9|folder|file name|register", {3, 0},
     {TaskField::Folder, TaskField::Name, TaskField::Number}, 3},
    {10, "file association",
     "10|program|extension|description|icon index|icon file|ask first", {2, 3},
     {TaskField::InstalledFile, TaskField::Extension, TaskField::Text, TaskField::IconIndex,
      TaskField::IconFile, TaskField::AskFirst},
     6},
};

}  // namespace quorvel
