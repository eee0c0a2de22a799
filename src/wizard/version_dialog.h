// Wizard user interface: the question before a copy replaces a file that is
// already there. It sets the version information of the file there beside
// that of the file to be copied and waits for Yes or No; it cannot be
// closed otherwise. Shown over the wizard, or alone without wizard.
#pragma once
#include <string>

#include "wizard/version_record.h"

namespace quorvel {

// The dialog's control ids, in its table's order (301 the current frame,
// 305-307 the current version, language and description, 308 the
// question, 313-315 the new ones, 316 Yes, 317 No).
constexpr int kVersionDialogFirstId = 301;
constexpr int kVersionDialogYes = 316;
constexpr int kVersionDialogNo = 317;

// Yes when the user chose Yes; no for No or when the window cannot be built.
bool AskToReplaceFile(const std::string& source, const std::string& destination);

// A version row: the record's version, else the file's creation time in
// local time as "yyyy-mm-dd  hh:ii" (empty when even that cannot be read).
std::string VersionOrCreationTime(const VersionRecord& record, const std::string& path);

}  // namespace quorvel
