// Payload: the INI text format of the installer's own files. IniDocument
// parses one file into an ordered entry list, reads and writes keys, and
// rewrites the file canonically on close when anything was written, by way
// of a complete file beside it (payload/file_replacement.h). The Ini*
// functions act on the one process-wide document.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "payload/file_replacement.h"
#include "platform/files.h"

namespace quorvel {

// One line of a parsed file as the installer reads it: a group, a comment
// or a key, with its value untrimmed of nothing but what reading trims.
struct IniLine {
  enum class Kind { Group, Comment, Key } kind;
  std::string name;   // group name or key name (empty for a comment)
  std::string value;  // key value as a read returns it; comment text
  unsigned line;      // 1-based line number in the file; 0 for entries written since
};

// Called with the name of the group a read addresses (the selected or the
// pending one; empty for the top of the file) and the key, on every read:
// tests learn from it which keys a reader asks for.
using IniReadObserver = void (*)(const std::string& group, const std::string& key);
void SetIniReadObserver(IniReadObserver observer);

class IniDocument {
 public:
  IniDocument() = default;
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;
  ~IniDocument();  // closes as Close does, with write-back

  // Names and defaults are mostly the program's own literals: as plain
  // pointers, a call builds no string for them.
  int Open(const std::string& path);
  int SelectGroup(const char* name);
  std::string ReadString(const char* key, const char* defaultValue = "");
  int32_t ReadNumber(const char* key, int32_t defaultValue);
  void WriteString(const char* key, const std::string& value);
  void WriteNumber(const char* key, int32_t value);
  // False when a write-back was due and the file did not take it.
  bool Close();
  void UseFileWriter(FileWriter writer) { writer_ = writer; }
  // The entries in file order, for tools that report by line.
  std::vector<IniLine> Lines() const;

 private:
  enum class Kind { Group, Comment, Key };
  struct Entry {
    Kind kind;
    std::string name;   // key name (Key)
    std::string value;  // group name, comment text or value
    unsigned line = 0;  // where the entry stands in the file; 0 when written since
  };
  void ObserveRead(const char* key) const;
  void Parse(const std::string& content);
  int FindKey(const std::string& storedName) const;
  size_t InsertPosition() const;
  std::string ToStored(const std::string& text) const;
  std::string CanonicalContent() const;
  bool WriteBack();

  platform::FileHandle file_ = nullptr;
  bool open_ = false;
  // Set when the file's content could not be read whole: a write-back would
  // then replace entries the document never held.
  bool writeBackBlocked_ = false;
  // Kept also when the file failed to open, so that a write can create it.
  std::string path_;
  FileWriter writer_ = kReplaceNow;
  bool modified_ = false;
  bool utf8_ = false;
  int currentGroup_ = -1;  // index of the current group entry; -1 = top of the file
  bool groupPending_ = false;
  std::string pendingGroup_;
  std::vector<Entry> entries_;
};

int IniOpen(const std::string& path);
int IniSelectGroup(const char* name);
std::string IniReadString(const char* key, const char* defaultValue = "");
// The same read stored into `value`: one call where an assignment of the
// returned text is three at each of the settings' many reads.
void IniReadStringInto(std::string* value, const char* key, const char* defaultValue = "");
int32_t IniReadNumber(const char* key, int32_t defaultValue);
void IniWriteString(const char* key, const std::string& value);
void IniWriteNumber(const char* key, int32_t value);
bool IniClose();
// How the process-wide document writes back (the installer queues held files).
void IniUseFileWriter(FileWriter writer);

}  // namespace quorvel
