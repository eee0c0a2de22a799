// Wizard user interface: the side image and the header icon. LoadPicture
// turns a picture file of the extraction folder into an image, trying the
// bitmap, icon and TGA readers and then the system's picture loader.
#pragma once
#include <string>

#include "platform/pictures.h"

namespace quorvel {

// The image of a picture file; empty when no way reads it (a missing,
// unreadable, empty or unknown file). The caller releases it with
// platform::ReleaseImage.
platform::Image LoadPicture(const std::string& path);

// The picture files in the extraction folder (ending in "\", as every
// folder of the run does). The side image is named by Settings/Bitmap; an
// empty name or one that climbs out of the folder ("..") gives an empty
// path, so that no picture outside the installer's own files is shown.
std::string SideImageFile(const std::string& extractDir, const std::string& bitmapName);
std::string HeaderIconFile(const std::string& extractDir);

}  // namespace quorvel
