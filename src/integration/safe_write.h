// System integration: the one way the installation writes over files (the
// program files, copy tasks, uninstall.dat, INI values). A file is written
// beside its target under a temporary name, checked, and only then
// replaces it, so a failure leaves the old file byte for byte and no
// temporary behind. A target that a running program holds is replaced at
// the next start of Windows instead, and the run ends with the restart
// question (Setup().RestartScheduled).
#pragma once
#include <cstdint>
#include <string>

#include "payload/file_replacement.h"

namespace quorvel {

ReplaceResult SafeWriteFile(const std::string& target, const void* data, uint32_t size,
                            const FileTimes* times = nullptr);
// CopyFileA's copy (the source's last-write time kept), the same way.
ReplaceResult SafeCopyFile(const std::string& from, const std::string& to);
// SafeWriteFile's rules for the pack reader and the INI document.
extern const FileWriter kSafeFileWriter;

}  // namespace quorvel
