// Builder: the resources of an executable as a flat list (type, name,
// language, bytes), read from its resource tree and laid out into one new
// tree. The builder's writer and the tests' reader both go through here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pe_image.h"

namespace quorvel::pe {

// A type or name: a number, or a UTF-16 name when `name` is not empty.
struct ResourceKey {
  uint16_t id = 0;
  std::u16string name;
  bool operator==(const ResourceKey& other) const { return id == other.id && name == other.name; }
};

struct Resource {
  ResourceKey type, name;
  uint16_t language = 0;
  uint32_t codePage = 0;
  std::vector<uint8_t> bytes;
};

// The resources of `image` in tree order; none when it has no resource
// directory. False with a reason when the tree is damaged.
bool ReadResources(const std::vector<uint8_t>& image, const PeLayout& layout,
                   std::vector<Resource>* resources, std::string* error);

// The bytes of a resource tree holding `resources` that is loaded at
// `rva`: the directories, data entries, names, then the data. Equal input
// gives equal bytes; the tables carry no time stamp.
std::vector<uint8_t> LayOutResourceTree(std::vector<Resource> resources, uint32_t rva);

}  // namespace quorvel::pe
