// Builder: list, verify and extract, on top of the installer's own pack
// reader, so that the tool accepts and refuses exactly what the installer does.
#include "pack_inspect.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "file_time.h"
#include "local_files.h"
#include "payload/pack_format.h"
#include "payload/pack_reader.h"
#include "text/ascii_case.h"
#include "text/code_page.h"
#include "text/decimal_text.h"
#include "text/windows_path_rule.h"

namespace quorvel::pack {
namespace {

// Lists, checks or unpacks a pack through PackReader; each command first opens its file with
// OpenPack and ends with 1 when that fails. Verify goes one level deeper: when the outer pack
// holds an intact setup.pck, VerifyInnerPack unpacks it into a temporary folder and opens it with
// a second reader, whose damaged entries join the same list. Results go to Out, and problems go to
// Err.
constexpr const char* kInnerPackName = "setup.pck";

bool OpenPack(const std::string& command, const std::string& file, PackReader* reader,
              Console& console) {
  if (reader->Open(file, nullptr) == 1) return true;
  console.Err("quorvel-pack " + command + ": " + file +
              " holds no sound pack: its trailer or directory is missing or damaged\n");
  return false;
}

std::string TypeName(uint32_t type) {
  if (type == format::kEntryFolder) return "folder";
  if (type == format::kEntryFile) return "file";
  return "type " + std::to_string(type);
}

// The pointer leads into the reader's own entries, so it holds only while that reader lives and is
// not opened again. A folder of this name does not count, and the first matching file wins.
const PackEntry* InnerPackEntry(const PackReader& reader) {
  for (const PackEntry& entry : reader.Entries()) {
    if (entry.type == format::kEntryFile && SameIgnoringAsciiCase(entry.name, kInnerPackName)) {
      return &entry;
    }
  }
  return nullptr;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

// The damaged entries of the inner pack, named "setup.pck\<entry>"; the
// inner pack is taken out through the reader's own extraction into a
// temporary folder, so it is decoded exactly as the installer decodes it.
bool VerifyInnerPack(const std::string& file, PackReader& outer, const PackEntry& entry,
                     std::vector<std::string>* damaged, size_t* innerEntries, Console& console) {
  // Declared before the inner reader and therefore destroyed after it, since that reader works on
  // a file inside this folder.
  TemporaryFolder scratch;
  if (!scratch.Ok()) {
    console.Err("quorvel-pack verify: cannot create a temporary folder\n");
    return false;
  }
  ExtractReport report = outer.ExtractAll(scratch.Path(), "");
  // Only an intact entry that could not be written ends the check here, because that says
  // something about the disk and nothing about the pack. Trouble with other outer entries is of no
  // interest at this point; RunVerify has collected their damage already.
  if (!Contains(report.damaged, entry.name) && Contains(report.unwritten, entry.name)) {
    console.Err("quorvel-pack verify: cannot write " + entry.name + " of " + file +
                " into a temporary folder\n");
    return false;
  }
  PackReader inner;
  if (inner.Open(scratch.Path() + "/" + entry.name, nullptr) != 1) {
    // An inner pack that does not open is a finding, not a failure to check, hence true. The count
    // stays 0, which nobody sees, as a list with damage in it never reaches the summary.
    damaged->push_back(entry.name + " (no sound pack: trailer or directory damaged)");
    return true;
  }
  for (const std::string& name : inner.VerifyAll()) damaged->push_back(entry.name + "\\" + name);
  *innerEntries = inner.Entries().size();
  return true;
}

// A name in UTF-8 for the console; a byte the code page leaves undefined
// shows as "\xNN".
std::string ShownName(const std::string& name, unsigned codePage) {
  std::string shown, character;
  ConversionStop stop;
  for (char byte : name) {
    if (CodePageToUtf8(codePage, std::string(1, byte), &character, &stop)) {
      shown += character;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(uint8_t(byte)));
      shown += escaped;
    }
  }
  return shown;
}

// Every entry under its name in UTF-8, where the file layer takes UTF-8;
// false, naming the first, when a name holds a byte the code page leaves
// undefined.
bool NamesInUtf8(PackReader* reader, unsigned codePage, std::string* error) {
  if (!PlatformFileNamesAreUtf8()) return true;
  for (size_t i = 0; i < reader->Entries().size(); ++i) {
    const std::string& name = reader->Entries()[i].name;
    std::string utf8;
    ConversionStop stop;
    if (!CodePageToUtf8(codePage, name, &utf8, &stop)) {
      *error = "the entry " + ShownName(name, codePage) + " has a name that code page " +
               DecimalText(codePage) + " cannot show; nothing was extracted (--codepage " +
               "names the installer's code page)";
      return false;
    }
    reader->RenameEntry(i, utf8);
  }
  return true;
}

}  // namespace

int RunList(const std::string& file, unsigned codePage, Console& console) {
  PackReader reader;
  if (!OpenPack("list", file, &reader, console)) return 1;
  char line[160];
  std::snprintf(line, sizeof line, "%zu entries, data offset %" PRIu32 ", %" PRIu64 " bytes unpacked\n",
                reader.Entries().size(), reader.DataOffset(), reader.TotalSize());
  console.Out(line);
  console.Out("type      unpacked      packed  time (UTC)           name\n");
  for (const PackEntry& entry : reader.Entries()) {
    std::snprintf(line, sizeof line, "%-7s %10" PRIu32 "  %10" PRIu32 "  %-19s  ",
                  TypeName(entry.type).c_str(), entry.unpackedSize, entry.packedSize,
                  FormatFileTime(entry.lastWriteTime).c_str());
    console.Out(line + ShownName(entry.name, codePage) + "\n");
  }
  return 0;
}

int RunVerify(const std::string& file, Console& console) {
  PackReader reader;
  if (!OpenPack("verify", file, &reader, console)) return 1;
  // An installer's outer pack is checked as strictly as the installer
  // checks it at start-up, so that verify answers whether it will start.
  if (reader.DataOffset() > 0) {
    // The data offset is known only after a first opening, so an installer is opened twice: the
    // stricter demand is set in between and governs the second pass. A bare pack starts at offset
    // 0 and skips this.
    reader.RequireVerifiedBlocks();
    if (!OpenPack("verify", file, &reader, console)) return 1;
  }
  std::vector<std::string> damaged = reader.VerifyAll();
  size_t innerEntries = 0;
  // Looked up after the second opening, because the pointer belongs to the entries of the latest
  // one.
  const PackEntry* inner = InnerPackEntry(reader);
  // A damaged setup.pck is not unpacked, as its name is in the list already. False from
  // VerifyInnerPack means the check could not be carried out, and the reason has been printed
  // there.
  if (inner != nullptr && !Contains(damaged, inner->name) &&
      !VerifyInnerPack(file, reader, *inner, &damaged, &innerEntries, console)) {
    return 1;
  }
  if (!damaged.empty()) {
    for (const std::string& name : damaged) {
      console.Err("quorvel-pack verify: " + file + ": damaged entry: " + name + "\n");
    }
    return 1;
  }
  std::string text = file + ": sound, " + std::to_string(reader.Entries().size()) + " entries";
  if (inner != nullptr) {
    text += ", " + inner->name + " inside with " + std::to_string(innerEntries) + " entries";
  }
  console.Out(text + "\n");
  return 0;
}

int RunExtract(const std::string& file, const std::string& targetDir,
               const std::string& noCopyList, unsigned codePage, Console& console) {
  PackReader reader;
  if (!OpenPack("extract", file, &reader, console)) return 1;
  std::string error;
  if (!NamesInUtf8(&reader, codePage, &error) || !MakeFolders(targetDir, &error)) {
    console.Err("quorvel-pack extract: " + error + "\n");
    return 1;
  }
  ExtractReport report = reader.ExtractAll(targetDir, noCopyList);
  const auto name = [&](const std::vector<std::string>& names, const char* what) {
    for (const std::string& n : names) console.Err("quorvel-pack extract: " + n + ": " + what + "\n");
  };
  name(report.damaged, "damaged, not written");
  for (const std::string& n : report.unsafe) {
    console.Err("quorvel-pack extract: " + n + ": not extracted: " + WindowsPathProblem(n) + "\n");
  }
  name(report.unwritten, "could not be written");
  if (report.packUnreadable) console.Err("quorvel-pack extract: cannot read " + file + "\n");
  if (!report.Clean()) return 1;
  console.Out("extracted " + std::to_string(reader.Entries().size()) + " entries into " +
              targetDir + "\n");
  return 0;
}

}  // namespace quorvel::pack
