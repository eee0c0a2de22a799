// Win32 platform layer, files and folders: CreateFileA and friends with the
// share modes of files.h; folder paths through imagehlp's
// MakeSureDirectoryPathExists (System folder only), else an own loop;
// replacements through MoveFileExA, at once or at the next start.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/win32/dll_loading.h"
#include "platform/win32/folder_creation.h"

namespace quorvel {
namespace {

HANDLE Win32Handle(platform::FileHandle file) { return static_cast<HANDLE>(file); }

FILETIME AsFileTime(uint64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

using MakeSureDirectoryPathExistsFn = BOOL(WINAPI*)(PCSTR);

// imagehlp stays loaded for the rest of the run once found.
MakeSureDirectoryPathExistsFn ImageHlpFolderCreation() {
  static bool looked = false;
  static MakeSureDirectoryPathExistsFn function = nullptr;
  if (!looked) {
    looked = true;
    if (HMODULE imagehlp = platform::win32::LoadSystemDll(platform::win32::SystemDll::ImageHlp)) {
      function = reinterpret_cast<MakeSureDirectoryPathExistsFn>(
          reinterpret_cast<void*>(GetProcAddress(imagehlp, "MakeSureDirectoryPathExists")));
      if (function == nullptr) FreeLibrary(imagehlp);
    }
  }
  return function;
}

}  // namespace

namespace platform {

FileHandle OpenFile(const std::string& path, FileAccess access) {
  DWORD desired = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
  switch (access) {
    case FileAccess::Read: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    case FileAccess::ReadWrite: desired = GENERIC_READ | GENERIC_WRITE; break;
    case FileAccess::ReadWriteCreate:
      desired = GENERIC_READ | GENERIC_WRITE;
      disposition = OPEN_ALWAYS;
      break;
    case FileAccess::CreateAlways:
      desired = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case FileAccess::CreateNew:
      desired = GENERIC_WRITE;
      disposition = CREATE_NEW;
      break;
  }
  HANDLE file = CreateFileA(path.c_str(), desired, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

void CloseFile(FileHandle file) {
  if (file != nullptr) CloseHandle(Win32Handle(file));
}

bool FileSizeOf(FileHandle file, uint64_t* size) {
  DWORD high = 0;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(Win32Handle(file), &high);
  // INVALID_FILE_SIZE is also a valid low part; only the error tells.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  *size = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

bool SeekFile(FileHandle file, uint64_t offset) {
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(Win32Handle(file), static_cast<LONG>(offset), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

// Wine reads into pages that the process has not touched yet on a slow
// path, which other threads allocating and freeing memory hold up: the
// installer read 18 MB of its pack in 90 ms beside its workers, and in 1 ms
// once each page of the buffer had been written first. Touching them costs
// what the first write to a page costs anyway.
namespace {
void TouchPages(char* buffer, uint32_t size) {
  constexpr uint32_t kPage = 4096;
  for (uint32_t at = 0; at < size; at += kPage) buffer[at] = 0;
  if (size > 0) buffer[size - 1] = 0;
}
}  // namespace

bool ReadExact(FileHandle file, void* buffer, uint32_t size) {
  auto* out = static_cast<char*>(buffer);
  TouchPages(out, size);
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(Win32Handle(file), out, size, &got, nullptr) || got == 0) return false;
    out += got;
    size -= got;
  }
  return true;
}

bool WriteExact(FileHandle file, const void* data, uint32_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(Win32Handle(file), in, size, &put, nullptr) || put == 0) return false;
    in += put;
    size -= put;
  }
  return true;
}

bool TruncateAtPosition(FileHandle file) { return SetEndOfFile(Win32Handle(file)) != FALSE; }

bool SetFileTimes(FileHandle file, uint64_t creationTime, uint64_t lastWriteTime) {
  FILETIME creation = AsFileTime(creationTime), lastWrite = AsFileTime(lastWriteTime);
  return SetFileTime(Win32Handle(file), &creation, nullptr, &lastWrite) != FALSE;
}

bool GetFileTimes(const std::string& path, uint64_t* creationTime, uint64_t* lastWriteTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  *creationTime = FromFileTime(data.ftCreationTime);
  *lastWriteTime = FromFileTime(data.ftLastWriteTime);
  return true;
}

bool FindEntryExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateOneFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool MakeSureFolderPathExists(const std::string& pathWithBackslash) {
  if (MakeSureDirectoryPathExistsFn function = ImageHlpFolderCreation()) {
    return function(pathWithBackslash.c_str()) != FALSE;
  }
  return win32::CreateFolderPathByLoop(pathWithBackslash);
}

bool DeleteOneFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryA(path.c_str()) != FALSE;
}

namespace {

// The "*.*" search of a folder: its plain files, or its folders without
// "." and "..".
std::vector<std::string> NamesInFolder(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::string pattern = folder;
  if (pattern.empty() || !IsSeparator(pattern.back())) pattern += '\\';
  pattern += "*.*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder == folders && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

std::vector<std::string> FilesInFolder(const std::string& folder) { return NamesInFolder(folder, false); }

std::vector<std::string> FoldersInFolder(const std::string& folder) { return NamesInFolder(folder, true); }

bool CopyOneFile(const std::string& from, const std::string& to, bool failIfExists) {
  return CopyFileA(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

ReplaceOutcome ReplaceTargetFile(const std::string& temporary, const std::string& target) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;
  // Windows refuses to replace a read-only file (ERROR_ACCESS_DENIED); Wine
  // running as root replaces it, so the attribute is checked here and both
  // keep a read-only file.
  if (targetExists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return ReplaceOutcome::Refused;
  }
  if (MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return ReplaceOutcome::Replaced;
  }
  const DWORD error = GetLastError();
  // A held file gives a sharing or lock violation; a running program's own
  // .exe, whose name Windows will not let go, gives access denied (Wine
  // reports access denied for every open handle without share-delete). An
  // access list that forbids the replacement looks the same; the move at the
  // next start then runs with Windows' own rights.
  if (targetExists && (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                       error == ERROR_ACCESS_DENIED)) {
    return ReplaceOutcome::InUse;
  }
  return ReplaceOutcome::Refused;
}

bool ReplaceTargetFileAtRestart(const std::string& temporary, const std::string& target) {
  return MoveFileExA(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

bool DeleteFileAtRestart(const std::string& path) {
  return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

FileHandle OpenDeleteOnClose(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  // A program started from the file opens it for reading and executing,
  // sharing reading and deleting: this handle must allow both.
  HANDLE file = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                            OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE,
                            nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

namespace win32 {

bool CreateFolderPathByLoop(const std::string& pathWithBackslash) {
  size_t last = pathWithBackslash.find_last_of("\\/");
  if (last == std::string::npos) return false;
  // Skip the root: "X:\" or the "\\server\share\" of a UNC path.
  size_t start = 0;
  if (pathWithBackslash.size() > 1 && IsSeparator(pathWithBackslash[0]) &&
      IsSeparator(pathWithBackslash[1])) {
    for (int separators = 0; start < last && separators < 4; ++start) {
      if (IsSeparator(pathWithBackslash[start])) ++separators;
    }
  } else if (pathWithBackslash.size() > 2 && pathWithBackslash[1] == ':') {
    start = 3;
  } else {
    start = 1;
  }
  for (size_t at = start; at <= last; ++at) {
    if (!IsSeparator(pathWithBackslash[at])) continue;
    std::string folder = pathWithBackslash.substr(0, at);
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return IsFolder(pathWithBackslash.substr(0, last + 1));
}

}  // namespace win32
}  // namespace platform
}  // namespace quorvel
