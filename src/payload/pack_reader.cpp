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
#include "payload/pack_format.h"
#include "payload/pack_locator.h"
#include "payload/pack_streamed_entry.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ui.h"

namespace quorvel {
namespace {

using Buffer = std::unique_ptr<uint8_t[]>;

// Returns null when the memory is not there; a 32-bit installer may meet
// entries larger than it can hold.
Buffer Allocate(uint64_t size) {
  if (size > SIZE_MAX) return nullptr;
  return Buffer(new (std::nothrow) uint8_t[size ? size_t(size) : 1]);
}

// The bytes an entry occupies in the data area, read strictly in order.
uint32_t ConsumedBytes(const PackEntry& entry) {
  return entry.type == format::kEntryFile && entry.unpackedSize > 0 ? entry.packedSize : 0;
}

bool IsRaw(const PackEntry& entry) { return entry.packedSize == entry.unpackedSize; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A name that is absolute, names a drive or climbs out with "..".
bool LeavesTargetFolder(const std::string& name) {
  if (!name.empty() && IsSeparator(name[0])) return true;  // also "\\server\share"
  if (name.size() >= 2 && name[1] == ':') return true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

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

// Decodes one block of `packedSize` bytes that must unpack to exactly
// `unpackedSize`. With `verified`, the block must also end exactly as the
// builder ends its blocks, and a stored checksum of 0 is taken as the
// data's true checksum (which the builder stores, 0 included) rather than
// as "no checksum", so that no bit of the block escapes the check.
DataResult DecodeBlock(const uint8_t* packed, uint32_t packedSize, uint32_t unpackedSize,
                       bool verified, Buffer* data) {
  uint32_t blockSize = 0;
  if (!BlockUnpackedSize(packed, packedSize, &blockSize) || blockSize != unpackedSize) {
    return DataResult::Damaged;
  }
  const uint64_t capacity = uint64_t(unpackedSize) + format::kDecodeSlack;
  *data = Allocate(capacity);
  if (!*data) return DataResult::NoMemory;
  bool exactEnd = false;
  const bool unchecked = format::ReadLe32(packed + format::kBlockChecksumOffset) == 0;
  if (UnpackBlock(packed, packedSize, data->get(), size_t(capacity), &exactEnd) != unpackedSize ||
      (verified && (!exactEnd || (unchecked && BlockChecksum(data->get(), unpackedSize) != 0)))) {
    data->reset();
    return DataResult::Damaged;
  }
  return DataResult::Ready;
}

// Reads the entry's packed bytes from the current position and leaves its
// unpacked bytes in `data`. A block that fails to decode, or decodes to a
// size other than the entry's, is Damaged; so is raw data when every byte
// must be verified.
DataResult ReadEntryData(platform::FileHandle file, const PackEntry& entry, bool verified,
                         Buffer* data) {
  if (entry.unpackedSize == 0) return DataResult::Ready;
  if (IsRaw(entry)) {
    if (verified) return DataResult::Damaged;
    *data = Allocate(entry.unpackedSize);
    if (!*data) return DataResult::NoMemory;
    return platform::ReadExact(file, data->get(), entry.unpackedSize) ? DataResult::Ready
                                                                       : DataResult::Unreadable;
  }
  Buffer packed = Allocate(entry.packedSize);
  if (!packed) return DataResult::NoMemory;
  if (!platform::ReadExact(file, packed.get(), entry.packedSize)) return DataResult::Unreadable;
  return DecodeBlock(packed.get(), entry.packedSize, entry.unpackedSize, verified, data);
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

  Buffer packed = Allocate(dirPacked);
  if (!packed || !platform::SeekFile(file, dirStart) ||
      !platform::ReadExact(file, packed.get(), dirPacked)) {
    return false;
  }
  Buffer decoded;
  const uint8_t* directory = packed.get();
  if (dirPacked == dirUnpacked) {
    if (verifiedBlocks_) return false;
  } else {
    if (DecodeBlock(packed.get(), dirPacked, dirUnpacked, verifiedBlocks_, &decoded) !=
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

ExtractReport PackReader::ExtractAll(const std::string& targetFolder,
                                     const std::string& noCopyList, FileWriter writer) {
  ExtractReport report;
  const std::string target =
      (!targetFolder.empty() && targetFolder.back() == '\\') ? targetFolder : targetFolder + "\\";
  const std::vector<std::string> noCopy = SplitNoCopyList(noCopyList);
  platform::FileHandle pack =
      directoryRead_ ? platform::OpenFile(path_, platform::FileAccess::Read) : nullptr;
  if (pack == nullptr || !platform::SeekFile(pack, dataOffset_)) {
    if (pack != nullptr) platform::CloseFile(pack);
    report.packUnreadable = true;
    return report;
  }
  uint64_t position = dataOffset_;
  FolderMaker folders;
  for (const PackEntry& entry : entries_) {
    current_ = &entry;
    const uint32_t consumed = ConsumedBytes(entry);
    const std::string path = target + entry.name;
    if (LeavesTargetFolder(entry.name)) {
      report.unsafe.push_back(entry.name);
    } else if (entry.type == format::kEntryFolder) {
      if (!platform::IsFolder(path) && !CreateFoldersAbove(path)) report.unwritten.push_back(entry.name);
    } else if (entry.type == format::kEntryFile &&
               !(IsProtected(entry.name, noCopy) && platform::FindEntryExists(path))) {
      folders.MakeAbove(path);
      const FileTimes times{entry.creationTime, entry.lastWriteTime};
      bool written = false;
      DataResult result;
      if (entry.unpackedSize > limits_.largestHeld || entry.packedSize > limits_.largestHeld) {
        result = WriteStreamedEntry(pack, entry, verifiedBlocks_, limits_, path, writer, &times,
                                    &written);
      } else {
        Buffer data;
        result = ReadEntryData(pack, entry, verifiedBlocks_, &data);
        written = result == DataResult::Ready &&
                  writer(path, BytesContent(data.get(), entry.unpackedSize), &times);
      }
      if (result == DataResult::Unreadable) {
        report.packUnreadable = true;
        break;
      }
      if (result == DataResult::Damaged) {
        report.damaged.push_back(entry.name);
      } else if (!written) {
        report.unwritten.push_back(entry.name);
      }
    }
    // Entries that were skipped, or not read whole, still consume their data.
    position += consumed;
    if (consumed > 0 && !platform::SeekFile(pack, position)) {
      report.packUnreadable = true;
      break;
    }
    if (callback_ != nullptr) {
      callback_();
      platform::DrainEvents();
    }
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
                             FileWriter writer) {
  return ProcessReader().ExtractAll(targetFolder, noCopyList, writer);
}
const PackEntry* PackCurrentEntry() { return ProcessReader().CurrentEntry(); }

}  // namespace quorvel
