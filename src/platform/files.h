// Platform layer, files and folders: the kernel's file calls with their
// Windows semantics (ANSI paths with backslashes, FindFirstFile-style
// existence, one-level folder creation, replacing a file in one step or at
// the next start of Windows). win32/ calls Windows; host/ maps drive
// letters to a sandbox folder for native tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::platform {

using FileHandle = void*;  // nullptr: no file

enum class FileAccess {
  Read,              // open existing, read only, shared for reading and writing
  ReadWrite,         // open existing, read and write, shared for reading only
  ReadWriteCreate,   // open or create, read and write, shared for reading only
  CreateAlways,      // create, replacing an existing file; write only
  CreateNew,         // create; fails when the name exists; write only
};

FileHandle OpenFile(const std::string& path, FileAccess access);
void CloseFile(FileHandle file);
bool FileSizeOf(FileHandle file, uint64_t* size);
bool SeekFile(FileHandle file, uint64_t offset);
// Reads or writes exactly `size` bytes; false on a short transfer.
bool ReadExact(FileHandle file, void* buffer, uint32_t size);
bool WriteExact(FileHandle file, const void* data, uint32_t size);
bool TruncateAtPosition(FileHandle file);  // SetEndOfFile
// FILETIME values (100 ns since 1601); the last-access time is left alone.
bool SetFileTimes(FileHandle file, uint64_t creationTime, uint64_t lastWriteTime);
bool GetFileTimes(const std::string& path, uint64_t* creationTime, uint64_t* lastWriteTime);

// FindFirstFileA finds an entry of that name (file or folder; wildcards match).
bool FindEntryExists(const std::string& path);
bool IsFolder(const std::string& path);
bool CreateOneFolder(const std::string& path);  // CreateDirectoryA: one level
// MakeSureDirectoryPathExists: every missing folder of a path that ends in "\".
bool MakeSureFolderPathExists(const std::string& pathWithBackslash);
bool DeleteOneFile(const std::string& path);   // DeleteFileA: no attribute changes
bool RemoveEmptyFolder(const std::string& path);  // RemoveDirectoryA
// Names of the plain files directly inside a folder (the "*.*" search
// without the folder entries).
std::vector<std::string> FilesInFolder(const std::string& folder);
// Names of the folders directly inside a folder, without "." and "..".
std::vector<std::string> FoldersInFolder(const std::string& folder);
// CopyFileA: the copy keeps the source's last-write time; with
// failIfExists an existing target makes it fail.
bool CopyOneFile(const std::string& from, const std::string& to, bool failIfExists);

enum class ReplaceOutcome {
  Replaced,  // `temporary` now has the target's name; the old file is gone
  InUse,     // a running program holds the target: it stays as it was
  Refused,   // read-only target, a folder of that name, access denied, no temporary
};
// MoveFileExA with MOVEFILE_REPLACE_EXISTING: a complete temporary file in
// the target's folder takes the target's place in one step, so the target
// is always either the old file or the new one. A missing target is made.
ReplaceOutcome ReplaceTargetFile(const std::string& temporary, const std::string& target);
// MOVEFILE_DELAY_UNTIL_REBOOT: Windows moves `temporary` over `target`
// (MOVEFILE_REPLACE_EXISTING) at its next start, before any program can
// hold it; recorded in PendingFileRenameOperations, which needs the right
// to write HKEY_LOCAL_MACHINE.
bool ReplaceTargetFileAtRestart(const std::string& temporary, const std::string& target);
// The same for a removal: Windows deletes the file at its next start.
bool DeleteFileAtRestart(const std::string& path);
// FILE_FLAG_DELETE_ON_CLOSE, shared for reading and deleting, the handle
// inheritable: Windows deletes the file when its last handle closes, also
// a handle that a started program inherited. So a program's temporary copy goes once the
// copy has ended, although no process can delete its own running image.
FileHandle OpenDeleteOnClose(const std::string& path);

}  // namespace quorvel::platform
