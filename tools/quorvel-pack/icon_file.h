// Builder: an icon file (.ico) read into its images, and those images as
// the resources Windows looks for: each image an RT_ICON, one RT_GROUP_ICON
// that lists them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pe_resource_tree.h"

namespace quorvel::pe {

struct IconImage {
  uint8_t width = 0, height = 0, colorCount = 0;  // 0 stands for 256 (sizes) or none (colours)
  uint16_t planes = 0, bitCount = 0;
  std::vector<uint8_t> bytes;  // a PNG stream or a DIB with its mask
};

// False with a reason when `file` is no icon file, or one of its images
// lies outside it or is neither PNG nor a DIB.
bool ReadIconFile(const std::vector<uint8_t>& file, std::vector<IconImage>* images,
                  std::string* error);

// The RT_ICON resources numbered 1, 2, ... and the RT_GROUP_ICON `groupId`
// that lists them, all in `language`.
std::vector<Resource> IconResources(const std::vector<IconImage>& images, uint16_t groupId,
                                    uint16_t language);

}  // namespace quorvel::pe
