// Builder: the seam on Windows: the tool's own files through the wide
// (UTF-16) calls, so that paths and names are UTF-8 inside the tool exactly
// as on Linux, and a pack built here has the same bytes as one built there.
#include "local_files.h"

#include <windows.h>

#include "mapped_bytes.h"

namespace quorvel::pack {
namespace {

// The first call only measures, the second fills. Passing the length keeps a terminating null out
// of the result; the call rejects a length of 0, hence the early return. Text that cannot be
// converted comes back empty.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
  return wide;
}

// The same measure-then-fill pair as Wide, in the other direction.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &utf8[0], length, nullptr,
                        nullptr);
  return utf8;
}

// GetLastError holds the code of the latest failing call, so callers build the message before they
// close a handle or delete a file.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": Windows error " + std::to_string(GetLastError());
}

// "/" like the Linux build, so that paths compare the same way.
std::string Slashed(std::string path) {
  // Going byte by byte is sound in UTF-8, where a backslash byte is never part of a longer
  // character. The length does not change, so WriteFileAtomically can cut the original path at a
  // position found in the slashed copy.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, so large parts go out in pieces of at most 1 GiB: 2.5 GiB
    // becomes 1, 1 and 0.5.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
    DWORD written = 0;
    // A successful call that wrote nothing is a failure as well; the loop would not end otherwise.
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool StatLocal(const std::string& path, LocalEntry* entry, std::string* error) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &info)) {
    *error = "cannot read " + path;
    return false;
  }
  // Reparse points (links, junctions) are read as what they point at.
  entry->link = false;
  // Whatever is not a directory counts as a file here; Kind::Other is not used on this system.
  entry->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? LocalEntry::Kind::Folder
                                                                   : LocalEntry::Kind::File;
  // The size arrives in two 32-bit halves: high 1 and low 0 make 4 GiB.
  entry->size = entry->kind == LocalEntry::Kind::File
                    ? (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow
                    : 0;
  // The system already gives a FILETIME, so the halves are joined without the conversion the Linux
  // build needs.
  entry->fileTime =
      (uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  return true;
}

bool ListLocalFolder(const std::string& folder, std::vector<std::string>* names,
                     std::string* error) {
  WIN32_FIND_DATAW found;
  // FindFirstFileW already delivers the first entry, which is why the loop below handles an entry
  // before it asks for the next.
  HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    *error = "cannot read the folder " + folder;
    return false;
  }
  names->clear();
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names->push_back(Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too. Without the first test a
  // missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExecutableDir() {
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(sizeof buffer / sizeof buffer[0]));
  // A length that reaches the buffer size means the path was cut off, so "." is returned rather
  // than a wrong folder.
  if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) return ".";
  const std::string path = Slashed(Utf8(std::wstring(buffer, length)));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool StderrIsTerminal() {
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle; it fails when stderr goes to a file or a
  // pipe.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool PlatformFileNamesAreUtf8() { return false; }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  // Sharing for reading only: the open fails while another program has the file open for writing,
  // and none can open it for writing until the handle is closed.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemError("cannot read", path);
    return false;
  }
  data->clear();
  uint8_t buffer[1 << 16];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      *error = SystemError("cannot read", path);
      // Leaves the loop instead of returning, so that the handle is closed in one place for both
      // outcomes.
      ok = false;
      break;
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) break;
    data->insert(data->end(), buffer, buffer + got);
  }
  CloseHandle(file);
  return ok;
}

void Unmap(uint8_t* data, size_t) { UnmapViewOfFile(data); }

size_t MappingPageSize() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwPageSize;
}

// Unlocking pages that are not locked takes them out of the working set.
void DropMappedPages(uint8_t* start, size_t size) { VirtualUnlock(start, size); }

std::unique_ptr<EntryBytes> MapFile(const std::string& path, std::string* error) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER size;
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
    *error = SystemError("cannot read", path);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return nullptr;
  }
  if (size.QuadPart == 0) {
    CloseHandle(file);
    return std::unique_ptr<EntryBytes>(new HeldBytes({}));
  }
  // A 32-bit process cannot map what its address space does not hold.
  void* view = nullptr;
  if (uint64_t(size.QuadPart) <= SIZE_MAX) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);
    }
  }
  if (view == nullptr) *error = SystemError("cannot map", path);
  CloseHandle(file);
  if (view == nullptr) return nullptr;
  return MappedBytes(static_cast<uint8_t*>(view), size_t(size.QuadPart));
}

OutputFile::~OutputFile() {
  if (handle_ == -1) return;
  Close();
  DeleteFileW(Wide(temporary_).c_str());
}

void OutputFile::Close() {
  if (!CloseHandle(reinterpret_cast<HANDLE>(handle_)) && failure_.empty()) {
    failure_ = SystemError("cannot write", temporary_);
  }
  handle_ = -1;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  const size_t slash = Slashed(path).rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  wchar_t temporary[MAX_PATH + 16];
  if (GetTempFileNameW(Wide(folder).c_str(), L"qvp", 0, temporary) == 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  temporary_ = Utf8(temporary);
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemError("cannot write", temporary_);
    DeleteFileW(temporary);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool OutputFile::Write(const uint8_t* data, size_t size) {
  if (handle_ == -1 || !failure_.empty()) return false;
  if (!WriteAll(reinterpret_cast<HANDLE>(handle_), data, size)) {
    failure_ = SystemError("cannot write", temporary_);
    return false;
  }
  written_ += size;
  return true;
}

bool OutputFile::Commit(std::string* error, const FinishStep& finish) {
  if (handle_ == -1) return false;
  Close();
  if (failure_.empty() && finish) finish(temporary_, &failure_);
  if (failure_.empty() &&
      !MoveFileExW(Wide(temporary_).c_str(), Wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    failure_ = SystemError("cannot rename the output to", path_);
  }
  if (failure_.empty()) return true;
  DeleteFileW(Wide(temporary_).c_str());
  *error = failure_;
  return false;
}

std::string AbsolutePath(const std::string& path) {
  const std::string slashed = Slashed(path);
  const size_t slash = slashed.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : slashed.substr(0, slash);
  const std::string name = slash == std::string::npos ? slashed : slashed.substr(slash + 1);
  // GetFullPathNameW works on the text alone and accepts folders that do not exist, so existence
  // is tested here to keep the promise of an empty result.
  if (!IsFolder(folder)) return std::string();
  wchar_t buffer[32768];
  const DWORD length = GetFullPathNameW(Wide(folder).c_str(), DWORD(sizeof buffer / sizeof buffer[0]),
                                        buffer, nullptr);
  if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) return std::string();
  std::string absolute = Slashed(Utf8(std::wstring(buffer, length)));
  while (absolute.size() > 3 && absolute.back() == '/') absolute.pop_back();
  if (name.empty() || name == ".") return absolute;
  // A drive root such as "C:/" keeps its slash in the trimming above, so one is added only where
  // it is missing.
  if (absolute.back() != '/') absolute += "/";
  return absolute + name;
}

// cmd /s /c "COMMAND": with /s, cmd takes the command exactly as it lies
// between the outer quotes; /d skips the AutoRun commands of the registry.
bool RunShellCommand(const std::string& command, std::string* output, int* exitCode,
                     std::string* error) {
  output->clear();
  wchar_t system[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) {
    *error = SystemError("cannot find", "cmd.exe");
    return false;
  }
  const std::wstring shell = std::wstring(system) + L"\\cmd.exe";
  std::wstring line = L"\"" + shell + L"\" /d /s /c \"" + Wide(command) + L"\"";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    *error = SystemError("cannot make a pipe for", "cmd.exe");
    return false;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(shell.c_str(), &line[0], nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  if (!started) *error = SystemError("cannot run", Utf8(shell));
  CloseHandle(writeEnd);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output->append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    *exitCode = int(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return started != FALSE;
}

// Windows paths hold no double quote, so quoting needs no escapes.
std::string QuoteForShell(const std::string& path) {
  std::string quoted = path;
  for (char& c : quoted) {
    if (c == '/') c = '\\';
  }
  return "\"" + quoted + "\"";
}

TemporaryFolder::TemporaryFolder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return;
  // CreateDirectoryW fails on a name that is already taken, so success means the folder is new and
  // the destructor may delete it. A clash moves on to the next number. After 100 failures path_
  // stays empty and Ok() is false.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // GetTempPathW ends its result with a separator, so the name follows directly.
    const std::string candidate = Slashed(Utf8(base)) + "quorvel-pack-" +
                                  std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

}  // namespace quorvel::pack
