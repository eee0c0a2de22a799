// Payload: IniDocument, the line-oriented group/key/value format of setup.ini,
// the language files and uninstall.dat, and the process-wide Ini* functions.
// Parsing never rejects a line; the write-back is canonical and is built
// whole in memory before the file is touched, so a failure never truncates.
#include "payload/ini_document.h"

#include <cstdint>

#include "text/ascii_case.h"
#include "text/decimal_text.h"
#include "payload/ini_text.h"
#include "platform/memory.h"
#include "text/joined_text.h"

namespace quorvel {
namespace {

// Keeps an INI file in memory as a flat list of entries, in which a group owns the entries after
// it up to the next group. Open reads and parses the file, SelectGroup sets where reads and writes
// look, and Close writes the list back if anything was written. Names and values stay in the
// file's own encoding, so callers' ISO 8859-1 text is converted on its way in and out. The
// functions at the end pass their calls to a single shared document.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkSize = 3;
// The whole file is read with one read, whose size is a 32-bit count.
constexpr uint64_t kMaxFileSize = UINT32_MAX;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

IniDocument::~IniDocument() { Close(); }

// Gives 1 when the file could be opened, even if its content could not be read, and 0 otherwise.
// The document counts as open either way, so keys written after a 0 can still create the file at
// Close.
int IniDocument::Open(const std::string& path) {
  Close();
  open_ = true;
  path_ = path;
  file_ = platform::OpenFile(path, platform::FileAccess::ReadWrite);
  // A file that refuses writing can still be read; the write-back does not go through this handle.
  if (!file_) file_ = platform::OpenFile(path, platform::FileAccess::Read);
  if (!file_) return 0;
  uint64_t size = 0;
  std::string content;
  bool readWhole = platform::FileSizeOf(file_, &size) && size <= kMaxFileSize;
  // The text and its parsed lines take about twice the file's size.
  if (readWhole && size > 0) readWhole = platform::CanAllocate(2 * size);
  if (readWhole && size > 0) {
    content.resize(static_cast<size_t>(size));
    readWhole = platform::ReadExact(file_, &content[0], static_cast<uint32_t>(size));
    if (readWhole && content.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0) {
      utf8_ = true;
      content.erase(0, kByteOrderMarkSize);
    }
    if (readWhole) Parse(content);
  }
  if (!readWhole) {
    entries_.clear();
    writeBackBlocked_ = true;
  }
  return 1;
}

void IniDocument::Parse(const std::string& text) {
  const size_t end = text.size();
  size_t pos = 0;
  unsigned line = 1;
  while (pos < end) {
    size_t lineEnd = pos;
    while (lineEnd < end && !IsLineBreak(text[lineEnd])) ++lineEnd;
    size_t p = pos;
    while (p < lineEnd && IsIniBlank(text[p])) ++p;
    if (p < lineEnd) {
      if (text[p] == ';') {
        ++p;
        if (p < lineEnd && text[p] == ' ') ++p;
        entries_.push_back({Kind::Comment, std::string(), text.substr(p, lineEnd - p), line});
      } else if (text[p] == '[') {
        ++p;
        size_t close = text.find(']', p);
        // Without a bracket on this line the name runs to the line's end; one found on a later
        // line counts as none.
        if (close == std::string::npos || close > lineEnd) close = lineEnd;
        entries_.push_back({Kind::Group, std::string(), text.substr(p, close - p), line});
      } else {
        size_t equals = text.find('=', p);
        // A line without an equals sign becomes a key with an empty value, while "a = b = c"
        // splits at the first sign into "a" and "b = c".
        if (equals == std::string::npos || equals > lineEnd) equals = lineEnd;
        size_t keyEnd = equals;
        while (keyEnd > p && IsIniBlank(text[keyEnd - 1])) --keyEnd;
        size_t valueStart = equals < lineEnd ? equals + 1 : lineEnd;
        while (valueStart < lineEnd && IsIniBlank(text[valueStart])) ++valueStart;
        entries_.push_back({Kind::Key, text.substr(p, keyEnd - p),
                            text.substr(valueStart, lineEnd - valueStart), line});
      }
    }
    // A run of breaks is one for the parse; for line numbers CR LF, CR and
    // LF each end one line, as editors count.
    pos = lineEnd;
    while (pos < end && IsLineBreak(text[pos])) {
      if (text[pos] == '\r' && pos + 1 < end && text[pos + 1] == '\n') ++pos;
      ++pos;
      ++line;
    }
  }
}

std::string IniDocument::ToStored(const std::string& text) const {
  return utf8_ ? Latin1ToUtf8(text) : text;
}

int IniDocument::SelectGroup(const char* name) {
  groupPending_ = false;
  pendingGroup_.clear();
  if (!open_) return 0;
  if (*name == '\0') {
    currentGroup_ = -1;
    return 1;
  }
  const std::string stored = ToStored(name);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind == Kind::Group && SameIgnoringAsciiCase(entries_[i].value, stored)) {
      currentGroup_ = static_cast<int>(i);
      return 1;
    }
  }
  pendingGroup_ = stored;
  groupPending_ = true;
  return 0;
}

// The scan starts one past the group line, which for -1 is entry 0, and ends at the next group. Of
// duplicate keys the first one counts.
int IniDocument::FindKey(const std::string& storedName) const {
  for (size_t i = size_t(currentGroup_ + 1); i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (entry.kind == Kind::Group) break;
    if (entry.kind == Kind::Key && SameIgnoringAsciiCase(entry.name, storedName)) return static_cast<int>(i);
  }
  return -1;
}

// Just before the group line that follows the current group, or at the end.
size_t IniDocument::InsertPosition() const {
  size_t i = size_t(currentGroup_ + 1);
  while (i < entries_.size() && entries_[i].kind != Kind::Group) ++i;
  return i;
}

namespace {
IniReadObserver theReadObserver = nullptr;
}  // namespace

void SetIniReadObserver(IniReadObserver observer) { theReadObserver = observer; }

void IniDocument::ObserveRead(const char* key) const {
  if (!theReadObserver) return;
  const std::string group = groupPending_ ? pendingGroup_
                            : currentGroup_ >= 0 ? entries_[size_t(currentGroup_)].value
                                                 : std::string();
  theReadObserver(group, std::string(key));
}

std::string IniDocument::ReadString(const char* key, const char* defaultValue) {
  ObserveRead(key);
  if (!open_ || groupPending_) return std::string(defaultValue);
  int index = FindKey(ToStored(key));
  if (index < 0) return std::string(defaultValue);
  std::string value = TrimLeadingBlanks(entries_[index].value);
  if (utf8_) value = Utf8ToLatin1(value);
  return TrimTrailingBlanks(std::move(value));
}

int32_t IniDocument::ReadNumber(const char* key, int32_t defaultValue) {
  ObserveRead(key);
  if (!open_ || groupPending_) return defaultValue;
  int index = FindKey(ToStored(key));
  if (index < 0) return defaultValue;
  return ParseDecimal(entries_[index].value);
}

void IniDocument::WriteString(const char* key, const std::string& value) {
  if (!open_) return;
  std::string storedKey = ToStored(key);
  std::string storedValue = ToStored(value);
  if (groupPending_) {
    entries_.push_back({Kind::Group, std::string(), pendingGroup_});
    currentGroup_ = static_cast<int>(entries_.size() - 1);
    groupPending_ = false;
    pendingGroup_.clear();
  }
  int index = FindKey(storedKey);
  if (index >= 0) {
    entries_[index].name = std::move(storedKey);
    entries_[index].value = std::move(storedValue);
  } else {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(InsertPosition()),
                    Entry{Kind::Key, std::move(storedKey), std::move(storedValue)});
  }
  modified_ = true;
}

void IniDocument::WriteNumber(const char* key, int32_t value) {
  WriteString(key, SignedDecimalText(value));
}

// Blank lines and indentation are gone after a write-back, because the parse does not store them.
std::string IniDocument::CanonicalContent() const {
  std::string content;
  // The mark gets a line of its own. The next parse strips the mark and skips the empty line, so
  // repeated write-backs add nothing.
  if (utf8_) content += "\xEF\xBB\xBF\r\n";
  for (const Entry& entry : entries_) {
    switch (entry.kind) {
      case Kind::Group:
        content += "[" + entry.value + "]";
        break;
      case Kind::Comment:
        content += "; " + entry.value;
        break;
      case Kind::Key:
        content += entry.name + " = " + entry.value;
        break;
    }
    content += "\r\n";
  }
  return content;
}

bool IniDocument::WriteBack() {
  // A file that exists but could not be read: the document never held its
  // entries, and writing only the new keys would lose them.
  const bool readFile = file_ != nullptr;
  if (file_) platform::CloseFile(file_);  // our own handle would block the replacement
  file_ = nullptr;
  if (!readFile && platform::FindEntryExists(path_)) return false;
  const std::string content = CanonicalContent();
  if (content.size() > UINT32_MAX) return false;
  return writer_.Write(path_, BytesContent(content.data(), content.size()), nullptr);
}

bool IniDocument::Close() {
  const bool due = open_ && modified_;
  // This comes before the reset because it needs the path, the entries and the encoding flag.
  // WriteBack leaves file_ null, so the handle is not closed twice. The writer is not reset and
  // serves the next Open too.
  const bool written = due && !writeBackBlocked_ && WriteBack();
  if (file_) platform::CloseFile(file_);
  file_ = nullptr;
  open_ = false;
  writeBackBlocked_ = false;
  path_.clear();
  modified_ = false;
  utf8_ = false;
  currentGroup_ = -1;
  groupPending_ = false;
  pendingGroup_.clear();
  entries_.clear();
  return !due || written;
}

namespace {
IniDocument& ProcessDocument() {
  // Built at first use; at normal program exit its destructor still writes back what IniClose has
  // not.
  static IniDocument document;
  return document;
}
}  // namespace

int IniOpen(const std::string& path) { return ProcessDocument().Open(path); }
int IniSelectGroup(const char* name) { return ProcessDocument().SelectGroup(name); }
std::string IniReadString(const char* key, const char* defaultValue) {
  return ProcessDocument().ReadString(key, defaultValue);
}
// Out of line also under link-time optimisation, which would copy it into every call.
[[gnu::noinline]] void IniReadStringInto(std::string* value, const char* key,
                                         const char* defaultValue) {
  *value = ProcessDocument().ReadString(key, defaultValue);
}
int32_t IniReadNumber(const char* key, int32_t defaultValue) {
  return ProcessDocument().ReadNumber(key, defaultValue);
}
void IniWriteString(const char* key, const std::string& value) {
  ProcessDocument().WriteString(key, value);
}
void IniWriteNumber(const char* key, int32_t value) {
  ProcessDocument().WriteNumber(key, value);
}
bool IniClose() { return ProcessDocument().Close(); }
void IniUseFileWriter(FileWriter writer) { ProcessDocument().UseFileWriter(writer); }

}  // namespace quorvel
