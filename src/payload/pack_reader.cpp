// Payload: PackReader reads a pack's trailer and directory, checks that they
// describe the file, and extracts the entries in order with one read, one
// decode and one write each; entries too large to hold are decoded straight
// into their files (pack_streamed_entry). Every file is written beside the
// old one before it replaces it, so neither a damaged block nor a failed
// write costs an existing file.
#include "payload/pack_reader.h"

#include <memory>
#include <new>

#include "payload/block_decoder.h"
#include "payload/pack_entry_workers.h"
#include "payload/pack_format.h"
#include "payload/pack_locator.h"
#include "payload/pack_streamed_entry.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "text/joined_text.h"
#include "text/windows_path_rule.h"

namespace quorvel {
namespace {

using Buffer = EntryBuffer;

// The bytes an entry occupies in the data area, read strictly in order.
uint32_t ConsumedBytes(const PackEntry& entry) {
  return entry.type == format::kEntryFile && entry.unpackedSize > 0 ? entry.packedSize : 0;
}

bool IsRaw(const PackEntry& entry) { return entry.packedSize == entry.unpackedSize; }

// The text after the last "." when no separator follows it; empty otherwise.
std::string ExtensionOf(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_of("\\/", dot) != std::string::npos) return "";
  return name.substr(dot + 1);
}

// The list's fields are separated by "|"; as many fields count as there are
// "|" characters ("ini|txt|" is two fields), or one when there is none.
std::vector<std::string> SplitNoCopyList(const std::string& list) {
  std::vector<std::string> fields;
  size_t bars = 0;
  for (char c : list) bars += c == '|';
  const size_t wanted = bars > 0 ? bars : (list.empty() ? 0 : 1);
  size_t start = 0;
  while (fields.size() < wanted) {
    size_t bar = list.find('|', start);
    if (bar == std::string::npos) bar = list.size();
    fields.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return fields;
}

bool IsProtected(const std::string& name, const std::vector<std::string>& noCopy) {
  const std::string extension = ExtensionOf(name);
  for (const std::string& field : noCopy) {
    if (field == extension) return true;
  }
  return false;
}

// Every missing folder of `path` up to its last "\", from the left.
bool CreateFoldersAbove(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos || platform::MakeSureFolderPathExists(path.substr(0, cut + 1));
}

// Files of one folder come one after another: their folder is made, and
// looked for, once (a folder path costs one call per level of it).
class FolderMaker {
 public:
  void MakeAbove(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    if (folder != made_ && CreateFoldersAbove(path)) made_ = folder;
  }

 private:
  std::string made_;
};

using DataResult = EntryDataResult;

// Reads the entry's packed bytes from the current position and leaves its
// unpacked bytes in `data`. A block that fails to decode, or decodes to a
// size other than the entry's, is Damaged; so is raw data when every byte
// must be verified.
DataResult ReadEntryData(platform::FileHandle file, const PackEntry& entry, bool verified,
                         Buffer* data) {
  if (entry.unpackedSize == 0) return DataResult::Ready;
  if (IsRaw(entry)) {
    if (verified) return DataResult::Damaged;
    *data = AllocateEntryBuffer(entry.unpackedSize);
    if (!*data) return DataResult::NoMemory;
    return platform::ReadExact(file, data->get(), entry.unpackedSize) ? DataResult::Ready
                                                                       : DataResult::Unreadable;
  }
  Buffer packed = AllocateEntryBuffer(entry.packedSize);
  if (!packed) return DataResult::NoMemory;
  if (!platform::ReadExact(file, packed.get(), entry.packedSize)) return DataResult::Unreadable;
  return DecodeEntryBlock(packed.get(), entry.packedSize, entry.unpackedSize, verified, data);
}

// Parses the decoded directory: the count, then the entries, none of which
// may run past its end.
bool ParseDirectory(const uint8_t* directory, uint32_t size, std::vector<PackEntry>* entries) {
  if (size < format::kDirectoryCountSize) return false;
  const uint32_t count = format::ReadLe32(directory);
  if (count > (size - format::kDirectoryCountSize) / format::kEntryMinimumSize) return false;
  // The records and their names, before any of them is made.
  if (!platform::CanAllocate(uint64_t(count) * sizeof(PackEntry) + size)) return false;
  entries->reserve(count);
  size_t pos = format::kDirectoryCountSize;
  for (uint32_t i = 0; i < count; ++i) {
    size_t nameEnd = pos;
    while (nameEnd < size && directory[nameEnd] != 0) ++nameEnd;
    if (nameEnd >= size || size - (nameEnd + 1) < format::kEntryFixedSize) return false;
    const uint8_t* fields = directory + nameEnd + 1;
    PackEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(directory + pos), nameEnd - pos);
    entry.type = format::ReadLe32(fields + format::kEntryTypeOffset);
    entry.unpackedSize = format::ReadLe32(fields + format::kEntryUnpackedSizeOffset);
    entry.packedSize = format::ReadLe32(fields + format::kEntryPackedSizeOffset);
    entry.dataOffset = format::ReadLe32(fields + format::kEntryDataOffsetOffset);
    entry.creationTime = format::ReadLe64(fields + format::kEntryCreationTimeOffset);
    entry.lastWriteTime = format::ReadLe64(fields + format::kEntryLastWriteTimeOffset);
    entries->push_back(std::move(entry));
    pos = nameEnd + 1 + format::kEntryFixedSize;
  }
  return true;
}

}  // namespace

bool PackReader::ReadDirectory(platform::FileHandle file) {
  uint64_t fileSize = 0;
  if (!platform::FileSizeOf(file, &fileSize) || fileSize == 0) return false;
  const uint64_t end = FindPackEnd(file, fileSize);
  if (end < format::kTrailerSize) return false;
  uint8_t trailer[format::kTrailerSize];
  if (!platform::SeekFile(file, end - format::kTrailerSize) ||
      !platform::ReadExact(file, trailer, sizeof trailer)) {
    return false;
  }
  const uint32_t dirUnpacked = format::ReadLe32(trailer + format::kTrailerDirUnpackedOffset);
  const uint32_t dirPacked = format::ReadLe32(trailer + format::kTrailerDirPackedOffset);
  const uint32_t dataOffset = format::ReadLe32(trailer + format::kTrailerDataOffsetOffset);
  if (dirPacked > end - format::kTrailerSize) return false;
  const uint64_t dirStart = end - format::kTrailerSize - dirPacked;
  if (dataOffset > dirStart) return false;

  Buffer packed = AllocateEntryBuffer(dirPacked);
  if (!packed || !platform::SeekFile(file, dirStart) ||
      !platform::ReadExact(file, packed.get(), dirPacked)) {
    return false;
  }
  Buffer decoded;
  const uint8_t* directory = packed.get();
  if (dirPacked == dirUnpacked) {
    if (verifiedBlocks_) return false;
  } else {
    if (DecodeEntryBlock(packed.get(), dirPacked, dirUnpacked, verifiedBlocks_, &decoded) !=
        DataResult::Ready) {
      return false;
    }
    directory = decoded.get();
  }
  if (!ParseDirectory(directory, dirUnpacked, &entries_)) return false;
  // The entries' data must fill the space between the data offset and the
  // directory exactly; anything else is a pack cut short or mislabelled.
  uint64_t dataSize = 0;
  for (const PackEntry& entry : entries_) {
    dataSize += ConsumedBytes(entry);
    total_ += entry.unpackedSize;
  }
  if (dataSize != dirStart - dataOffset) return false;
  dataOffset_ = dataOffset;
  packEnd_ = end;
  return true;
}

void PackReader::ForgetDirectory() {
  entries_.clear();
  total_ = 0;
  dataOffset_ = 0;
  packEnd_ = 0;
  current_ = nullptr;
  directoryRead_ = false;
}

int PackReader::Open(const std::string& packPath, PackProgressCallback callback) {
  path_ = packPath;
  callback_ = callback;
  ForgetDirectory();
  if (platform::IsFolder(packPath)) return 0;
  platform::FileHandle file = platform::OpenFile(packPath, platform::FileAccess::Read);
  if (file == nullptr) return 0;
  const bool read = ReadDirectory(file);
  platform::CloseFile(file);
  if (!read) ForgetDirectory();  // a half-read list is no list
  directoryRead_ = read;
  return read ? 1 : 0;
}

namespace {

using Plan = ReadEntry::Plan;

// Where an extraction is: the next entry to read and the pack's position.
struct ReadPosition {
  size_t next = 0;
  uint64_t data = 0;  // where the next entry's data starts
  uint64_t file = 0;  // where the pack's file pointer is
};

// What an extraction reads into: the target folder, the no-copy list and
// the folders made so far.
struct ExtractTarget {
  std::string folder;  // with its "\\"
  std::vector<std::string> noCopy;
  FolderMaker folders;
};

bool IsStreamed(const PackEntry& entry, const StreamLimits& limits) {
  return entry.unpackedSize > limits.largestHeld || entry.packedSize > limits.largestHeld;
}

// What becomes of `entry`, whose place is `path`; the folder of a file the
// workers write is made here, the others' folders when they are put in
// place, so that a pack cut short makes nothing beyond the cut.
Plan PlanFor(const PackEntry& entry, const std::string& path, const StreamLimits& limits,
             ExtractTarget* target) {
  // Not only a climb out: a device's name opens the device, and a name that
  // Windows cuts would be written under another one.
  if (WindowsPathProblem(entry.name) != nullptr) return Plan::Unsafe;
  if (entry.type == format::kEntryFolder) return Plan::Folder;
  if (entry.type != format::kEntryFile ||
      (IsProtected(entry.name, target->noCopy) && platform::FindEntryExists(path))) {
    return Plan::Skipped;
  }
  if (IsStreamed(entry, limits)) return Plan::Streamed;
  // The workers write beside the target: its folder must be there first.
  target->folders.MakeAbove(path);
  return Plan::Held;
}

// Memory an entry takes from its reading until it is in place.
uint64_t HeldBytes(const PackEntry& entry, const StreamLimits& limits) {
  if (entry.type != format::kEntryFile || IsStreamed(entry, limits)) return 0;
  return ConsumedBytes(entry) + (IsRaw(entry) ? 0 : entry.unpackedSize);
}

// Reads the next entry into `item`: its plan, and for a file the workers
// write, its data. False when the data could not be read: nothing more is
// read then.
bool ReadNextEntry(platform::FileHandle pack, const std::vector<PackEntry>& entries, bool verified,
                   const StreamLimits& limits, ExtractTarget* target, ReadPosition* at,
                   ReadEntry* item) {
  const PackEntry& entry = entries[at->next++];
  item->entry = &entry;
  item->position = at->data;
  at->data += ConsumedBytes(entry);
  item->target = target->folder + entry.name;
  item->plan = PlanFor(entry, item->target, limits, target);
  if (item->plan != Plan::Held || entry.unpackedSize == 0) return true;
  if (verified && IsRaw(entry)) {
    item->result = EntryDataResult::Damaged;
    return true;
  }
  item->heldBytes = HeldBytes(entry, limits);
  item->packed = AllocateEntryBuffer(entry.packedSize);
  if (!item->packed) {
    item->result = EntryDataResult::NoMemory;
    return true;
  }
  if ((at->file != item->position && !platform::SeekFile(pack, item->position)) ||
      !platform::ReadExact(pack, item->packed.get(), entry.packedSize)) {
    at->file = UINT64_MAX;
    item->result = EntryDataResult::Unreadable;
    item->packed.reset();
    return false;
  }
  at->file = item->position + entry.packedSize;
  if (IsRaw(entry)) {
    item->data = std::move(item->packed);
  } else {
    item->decode = true;
  }
  return true;
}

// Puts one entry in place (a streamed one is written here and now) and
// reports it. False when the pack could not be read.
bool FinishEntry(platform::FileHandle pack, ReadEntry& item, bool verified,
                 const StreamLimits& limits, const FileWriter& writer, ExtractTarget* target,
                 ExtractReport* report) {
  const PackEntry& entry = *item.entry;
  switch (item.plan) {
    case Plan::Unsafe:
      report->unsafe.push_back(entry.name);
      return true;
    case Plan::Folder:
      if (!platform::IsFolder(item.target) && !CreateFoldersAbove(item.target)) {
        report->unwritten.push_back(entry.name);
      }
      return true;
    case Plan::Skipped:
      return true;
    case Plan::Streamed:
    case Plan::Held:
      break;
  }
  bool written = false;
  DataResult result = item.result;
  if (item.plan == Plan::Streamed) {
    target->folders.MakeAbove(item.target);
    const FileTimes times{entry.creationTime, entry.lastWriteTime};
    result = platform::SeekFile(pack, item.position)
                 ? WriteStreamedEntry(pack, entry, verified, limits, item.target, writer, &times,
                                      &written)
                 : DataResult::Unreadable;
  } else if (result == DataResult::Ready && item.written == NewFileResult::Written) {
    written = true;
  } else if (result == DataResult::Ready && item.written == NewFileResult::Beside) {
    written = writer.Place(item.temporary, item.target);
    item.temporary.clear();
  } else if (result == DataResult::Ready) {
    // Written on a worker at the same time as others, the file may have
    // met a disk that their temporary files filled: once more, alone.
    const FileTimes times{entry.creationTime, entry.lastWriteTime};
    written = writer.Write(item.target, BytesContent(item.data.get(), entry.unpackedSize), &times);
  }
  if (result == DataResult::Unreadable) {
    report->packUnreadable = true;
    return false;
  }
  if (result == DataResult::Damaged) {
    report->damaged.push_back(entry.name);
  } else if (!written) {
    report->unwritten.push_back(entry.name);
  }
  return true;
}

// Workers, when the installer does not name their number: one per
// processor, but no more than four. Under Wine, four extracted each corpus
// of the benchmark (36 programs of 53 MB, 20,000 small files) as fast as
// eight or fifteen did, and each further worker took about 1 MB of memory
// for its thread and up to two entries' bytes.
constexpr unsigned kMostWorkers = 4;
// Entries read ahead per worker: the one it works on, the next one waiting
// for it, and room for entries done while an earlier one takes longer.
constexpr size_t kAheadPerWorker = 4;

unsigned WorkingThreads(unsigned wanted) {
  if (wanted > 0) return wanted;
  const unsigned processors = platform::ProcessorCount();
  return processors < kMostWorkers ? processors : kMostWorkers;
}

}  // namespace

// Entries are read ahead in directory order, as far as the workers can
// take them (a few entries and `largestHeld` bytes per worker, or one
// entry), and handed to the workers; this thread puts them in place one by
// one in the same order, so that replacements, reports and progress come in
// that order.
ExtractReport PackReader::ExtractAll(const std::string& targetFolder,
                                     const std::string& noCopyList, const FileWriter& writer) {
  ExtractReport report;
  ExtractTarget target;
  target.folder =
      (!targetFolder.empty() && targetFolder.back() == '\\') ? targetFolder : targetFolder + "\\";
  target.noCopy = SplitNoCopyList(noCopyList);
  platform::FileHandle pack =
      directoryRead_ ? platform::OpenFile(path_, platform::FileAccess::Read) : nullptr;
  if (pack == nullptr || !platform::SeekFile(pack, dataOffset_)) {
    if (pack != nullptr) platform::CloseFile(pack);
    report.packUnreadable = true;
    return report;
  }
  std::vector<ReadEntry> items(entries_.size());
  const unsigned threads = WorkingThreads(threads_);
  EntryWorkers workers(threads, verifiedBlocks_, entries_.size());
  ReadPosition at;
  at.data = at.file = dataOffset_;
  const size_t readAhead = kAheadPerWorker * threads;
  const uint64_t budget = uint64_t(threads) * limits_.largestHeld;
  uint64_t held = 0;
  bool readable = true;
  // Nothing is read beyond a streamed entry before it is written: whether
  // its data is all there is known only then.
  bool streamedAhead = false;
  size_t placed = 0;
  for (; placed < items.size(); ++placed) {
    while (readable && !streamedAhead && at.next < items.size() && at.next - placed < readAhead &&
           (at.next == placed || held + HeldBytes(entries_[at.next], limits_) <= budget)) {
      ReadEntry& item = items[at.next];
      readable = ReadNextEntry(pack, entries_, verifiedBlocks_, limits_, &target, &at, &item);
      held += item.heldBytes;
      streamedAhead = item.plan == Plan::Streamed;
      workers.HandOver(&item);
    }
    if (placed == at.next) break;
    ReadEntry& item = items[placed];
    workers.WaitUntilDone(item);
    current_ = item.entry;
    if (item.plan == Plan::Streamed) {
      at.file = UINT64_MAX;
      streamedAhead = false;
    }
    const bool going = FinishEntry(pack, item, verifiedBlocks_, limits_, writer, &target, &report);
    held -= item.heldBytes;
    item.data.reset();
    if (!going) break;
    if (callback_ != nullptr) {
      callback_();
      platform::DrainEvents();
    }
  }
  // What was read ahead of a stop is not put in place.
  for (size_t i = placed; i < at.next; ++i) {
    workers.WaitUntilDone(items[i]);
    if (!items[i].temporary.empty()) platform::DeleteOneFile(items[i].temporary);
  }
  current_ = nullptr;
  platform::CloseFile(pack);
  return report;
}

std::vector<std::string> PackReader::VerifyAll() {
  std::vector<std::string> damaged;
  platform::FileHandle pack =
      directoryRead_ ? platform::OpenFile(path_, platform::FileAccess::Read) : nullptr;
  uint64_t position = dataOffset_;
  bool readable = pack != nullptr;
  for (const PackEntry& entry : entries_) {
    const uint32_t consumed = ConsumedBytes(entry);
    if (consumed == 0) continue;
    Buffer data;
    // What cannot be read or held cannot be vouched for either.
    readable = readable && platform::SeekFile(pack, position) &&
               ReadEntryData(pack, entry, verifiedBlocks_, &data) != DataResult::Unreadable;
    if (!readable || !data) damaged.push_back(entry.name);
    position += consumed;
  }
  if (pack != nullptr) platform::CloseFile(pack);
  return damaged;
}

namespace {
PackReader& ProcessReader() {
  static PackReader reader;
  return reader;
}
}  // namespace

int PackOpen(const std::string& packPath, PackProgressCallback callback) {
  return ProcessReader().Open(packPath, callback);
}
uint64_t PackTotalSize() { return ProcessReader().TotalSize(); }
ExtractReport PackExtractAll(const std::string& targetFolder, const std::string& noCopyList,
                             const FileWriter& writer) {
  return ProcessReader().ExtractAll(targetFolder, noCopyList, writer);
}
const PackEntry* PackCurrentEntry() { return ProcessReader().CurrentEntry(); }

}  // namespace quorvel
