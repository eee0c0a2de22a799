// libFuzzer target of the language choice and the text table (host
// platform layer): the input's first line is the description's language
// list, the rest one language file in the host sandbox, under the name
// "L.lng" that the list may or may not choose. The list gives one entry per
// "|"; the choice is one of its files, its first name or nothing; every
// text of the table reads without a line break from the file (only "|"
// turns into one, where a text allows it).
#include <algorithm>
#include <cstdint>
#include <string>

#include "../tests/unit/wizard/text_keys.h"
#include "fuzz_sandbox.h"
#include "platform/files.h"
#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "wizard/language_chooser.h"
#include "wizard/text_table.h"

namespace {

using namespace quorvel;

const char kFolder[] = "C:\\TEMP\\languages\\";

bool WriteLanguageFile(const std::string& content) {
  platform::FileHandle file =
      platform::OpenFile(std::string(kFolder) + "L.lng", platform::FileAccess::CreateAlways);
  if (file == nullptr) return false;
  const bool written = content.empty() || platform::WriteExact(file, content.data(), content.size());
  platform::CloseFile(file);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterSandbox("languages");
  static const bool folderMade = platform::MakeSureFolderPathExists(kFolder);
  if (!folderMade) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::string list = input.substr(0, lineEnd);
  if (!WriteLanguageFile(lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1))) return 0;
  // The user's language from the list's length: matches and the chooser both happen.
  host::SetUserLanguage(static_cast<uint16_t>(0x400 | (list.size() & 0x1F)));

  const std::vector<LanguageEntry> entries = ParseLanguageList(list);
  if (entries.size() != size_t(std::count(list.begin(), list.end(), '|'))) __builtin_trap();
  const std::string chosen = ChooseLanguageFile(list);
  const bool fromList = chosen.empty() || chosen == list.substr(0, list.find_first_of("#|")) ||
                        std::any_of(entries.begin(), entries.end(),
                                    [&](const LanguageEntry& e) { return e.file == chosen; });
  if (!fromList) __builtin_trap();

  LoadTexts(kFolder, list);
  for (const test::TextKey& text : test::kAllTextKeys) {
    if (GetText(text.group, text.key).find('\r') != std::string::npos) __builtin_trap();
  }
  // The host records every chooser it showed: forgotten, or memory grows
  // with every run.
  host::detail::ResetUi();
  return 0;
}
