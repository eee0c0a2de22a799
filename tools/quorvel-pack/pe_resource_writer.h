// Builder: writing resources into an executable held in memory. Its own
// resources stay (a manifest, for one), the types given replace theirs, and
// the whole tree goes into one resource section: the last section when it
// already is that, else a new one at the end. The PE headers stay valid.
#pragma once
#include <string>
#include <vector>

#include "pe_resource_tree.h"

namespace quorvel::pe {

// `image` gets `added`; every resource of a type that `added` has is
// replaced. False with a reason, `image` unchanged, when it is no PE file,
// is signed, carries data after its sections, or has no room for a
// section header.
bool WriteResources(std::vector<uint8_t>* image, const std::vector<Resource>& added,
                    std::string* error);

}  // namespace quorvel::pe
