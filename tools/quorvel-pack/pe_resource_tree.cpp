// Builder: reading and laying out a resource tree. The reader follows the
// three levels (type, name, language) and checks every table, entry, name
// and blob against the section it lies in; the layout writes tables in
// breadth-first order, then the data entries, the names and the blobs.
#include "pe_resource_tree.h"

#include <algorithm>
#include <map>

#include "pe_resource_format.h"

namespace quorvel::pe {
namespace {

// More resources than any program carries: a tree whose entries point
// back at shared tables could otherwise list without end.
constexpr size_t kMaxResources = 1 << 16;

class TreeReader {
 public:
  TreeReader(const std::vector<uint8_t>& image, const PeLayout& layout, size_t start, size_t size)
      : image_(image), layout_(layout), start_(start), size_(size) {}

  bool Read(std::vector<Resource>* resources, std::string* error) {
    resources_ = resources;
    error_ = error;
    Resource path;
    return Table(0, 0, &path);
  }

 private:
  bool Fail(const std::string& what) {
    *error_ = "its resource tree is damaged (" + what + ")";
    return false;
  }

  bool Fits(uint64_t offset, uint64_t size) const { return offset <= size_ && size <= size_ - offset; }
  const uint8_t* At(uint64_t offset) const { return &image_[start_ + offset]; }

  bool Key(uint32_t field, ResourceKey* key) {
    *key = ResourceKey();
    if ((field & kResourceHighBit) == 0) {
      if (field > 0xFFFF) return Fail("a number above 65535");
      key->id = uint16_t(field);
      return true;
    }
    const uint32_t offset = field & ~kResourceHighBit;
    if (!Fits(offset, kResourceStringLengthSize)) return Fail("a name outside the tree");
    const uint32_t length = ReadLe16(At(offset));
    if (length == 0 || !Fits(offset + kResourceStringLengthSize, uint64_t(length) * 2))
      return Fail("a name outside the tree");
    const uint8_t* units = At(offset + kResourceStringLengthSize);
    for (uint32_t i = 0; i < length; ++i) key->name += char16_t(ReadLe16(units + 2 * i));
    return true;
  }

  bool Table(uint32_t offset, uint32_t level, Resource* path) {
    if (!Fits(offset, kResourceTableSize)) return Fail("a table outside the tree");
    const uint32_t count = uint32_t(ReadLe16(At(offset + kResourceTableNamedCountOffset))) +
                           ReadLe16(At(offset + kResourceTableIdCountOffset));
    if (!Fits(offset + kResourceTableSize, uint64_t(count) * kResourceEntrySize))
      return Fail("entries outside the tree");
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = At(offset + kResourceTableSize + i * kResourceEntrySize);
      const uint32_t target = ReadLe32(entry + kResourceEntryTargetOffset);
      ResourceKey key;
      if (!Key(ReadLe32(entry), &key)) return false;
      if (level == 0) path->type = key;
      if (level == 1) path->name = key;
      if (level == kResourceLevels - 1) {
        if (!key.name.empty()) return Fail("a language given by name");
        if ((target & kResourceHighBit) != 0) return Fail("a fourth level");
        path->language = key.id;
        if (!Data(target, path)) return false;
        continue;
      }
      if ((target & kResourceHighBit) == 0) return Fail("data above the language level");
      if (!Table(target & ~kResourceHighBit, level + 1, path)) return false;
    }
    return true;
  }

  bool Data(uint32_t offset, const Resource* path) {
    if (!Fits(offset, kResourceDataEntrySize)) return Fail("a data entry outside the tree");
    if (resources_->size() >= kMaxResources) return Fail("too many resources");
    const uint32_t rva = ReadLe32(At(offset));
    const uint32_t size = ReadLe32(At(offset + kResourceDataSizeOffset));
    size_t file = 0;
    if (!FileOffsetOfRva(layout_, rva, size, &file)) return Fail("data outside the file");
    Resource resource = *path;
    resource.codePage = ReadLe32(At(offset + kResourceDataCodePageOffset));
    resource.bytes.assign(image_.begin() + long(file), image_.begin() + long(file + size));
    resources_->push_back(std::move(resource));
    return true;
  }

  const std::vector<uint8_t>& image_;
  const PeLayout& layout_;
  size_t start_, size_;
  std::vector<Resource>* resources_ = nullptr;
  std::string* error_ = nullptr;
};

// Named entries before numbered ones, each in ascending order, as the
// loader's binary search expects.
bool KeyLess(const ResourceKey& a, const ResourceKey& b) {
  if (a.name.empty() != b.name.empty()) return !a.name.empty();
  return a.name.empty() ? a.id < b.id : a.name < b.name;
}

bool ResourceLess(const Resource& a, const Resource& b) {
  if (!(a.type == b.type)) return KeyLess(a.type, b.type);
  if (!(a.name == b.name)) return KeyLess(a.name, b.name);
  return a.language < b.language;
}

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// One directory table of the tree and what its entries lead to.
struct Table {
  size_t offset = 0;
  std::vector<ResourceKey> keys;
  std::vector<size_t> targets;  // tables, or resources in the language tables
  bool leaves = false;          // a language table
};

}  // namespace

bool ReadResources(const std::vector<uint8_t>& image, const PeLayout& layout,
                   std::vector<Resource>* resources, std::string* error) {
  resources->clear();
  uint32_t rva = 0, size = 0;
  ReadDataDirectory(image, layout, kResourceDirectoryIndex, &rva, &size);
  if (rva == 0 && size == 0) return true;
  // The tree's offsets may reach past the size the directory gives: they
  // are bounded by the section that holds the tree.
  for (const PeSection& section : layout.sections) {
    if (rva < section.virtualAddress || rva - section.virtualAddress >= section.rawSize) continue;
    const size_t inside = rva - section.virtualAddress;
    TreeReader reader(image, layout, section.rawPointer + inside, section.rawSize - inside);
    return reader.Read(resources, error);
  }
  *error = "its resource directory lies in no section";
  return false;
}

std::vector<uint8_t> LayOutResourceTree(std::vector<Resource> resources, uint32_t rva) {
  std::stable_sort(resources.begin(), resources.end(), ResourceLess);
  // Tables in the order they are made: the root, then each type's table
  // followed by its names' tables, whose entries lead to the data entries.
  std::vector<Table> tables(1);
  size_t typeTable = 0, nameTable = 0;
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    const bool newType = i == 0 || !(resources[i - 1].type == r.type);
    if (newType) {
      typeTable = tables.size();
      tables[0].keys.push_back(r.type);
      tables[0].targets.push_back(typeTable);
      tables.emplace_back();
    }
    if (newType || !(resources[i - 1].name == r.name)) {
      nameTable = tables.size();
      tables[typeTable].keys.push_back(r.name);
      tables[typeTable].targets.push_back(nameTable);
      tables.emplace_back();
      tables[nameTable].leaves = true;
    }
    ResourceKey language;
    language.id = r.language;
    tables[nameTable].keys.push_back(language);
    tables[nameTable].targets.push_back(i);
  }
  size_t offset = 0;
  for (Table& table : tables) {
    table.offset = offset;
    offset += kResourceTableSize + table.keys.size() * kResourceEntrySize;
  }
  const size_t dataEntries = offset;
  offset += resources.size() * kResourceDataEntrySize;
  std::map<std::u16string, size_t> nameOffsets;
  for (const Table& table : tables) {
    for (const ResourceKey& key : table.keys) {
      if (key.name.empty() || nameOffsets.count(key.name) != 0) continue;
      nameOffsets[key.name] = offset;
      offset += kResourceStringLengthSize + 2 * key.name.size();
    }
  }
  std::vector<size_t> dataOffsets;
  for (const Resource& r : resources) {
    offset = AlignUp(offset, kResourceDataAlignment);
    dataOffsets.push_back(offset);
    offset += r.bytes.size();
  }

  std::vector<uint8_t> tree(AlignUp(offset, kResourceDataAlignment), 0);
  for (const Table& table : tables) {
    uint8_t* header = &tree[table.offset];
    size_t named = 0;
    for (const ResourceKey& key : table.keys) named += key.name.empty() ? 0 : 1;
    WriteLe32(header + kResourceTableTimeOffset, 0);
    WriteLe16(header + kResourceTableNamedCountOffset, uint16_t(named));
    WriteLe16(header + kResourceTableIdCountOffset, uint16_t(table.keys.size() - named));
    for (size_t e = 0; e < table.keys.size(); ++e) {
      uint8_t* entry = header + kResourceTableSize + e * kResourceEntrySize;
      const ResourceKey& key = table.keys[e];
      WriteLe32(entry, key.name.empty() ? key.id : uint32_t(nameOffsets[key.name]) | kResourceHighBit);
      const size_t target = table.targets[e];
      WriteLe32(entry + kResourceEntryTargetOffset,
                table.leaves ? uint32_t(dataEntries + target * kResourceDataEntrySize)
                             : uint32_t(tables[target].offset) | kResourceHighBit);
    }
  }
  for (const auto& [name, at] : nameOffsets) {
    WriteLe16(&tree[at], uint16_t(name.size()));
    for (size_t i = 0; i < name.size(); ++i)
      WriteLe16(&tree[at + kResourceStringLengthSize + 2 * i], uint16_t(name[i]));
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    uint8_t* entry = &tree[dataEntries + i * kResourceDataEntrySize];
    WriteLe32(entry, rva + uint32_t(dataOffsets[i]));
    WriteLe32(entry + kResourceDataSizeOffset, uint32_t(resources[i].bytes.size()));
    WriteLe32(entry + kResourceDataCodePageOffset, resources[i].codePage);
    std::copy(resources[i].bytes.begin(), resources[i].bytes.end(), tree.begin() + long(dataOffsets[i]));
  }
  return tree;
}

}  // namespace quorvel::pe
