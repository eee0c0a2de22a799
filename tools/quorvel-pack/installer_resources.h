// Builder: what setup.exe and its Uninstall.exe show in Explorer: the
// product's icon and its version information from setup.ini, made once per
// build and written into both programs as resources.
#pragma once
#include <string>
#include <vector>

#include "icon_file.h"
#include "pack_build.h"
#include "product_folder.h"
#include "version_resource.h"

namespace quorvel::pack {

struct ProgramLook {
  std::vector<pe::IconImage> icon;
  pe::VersionNumbers numbers;  // the leading numbers of Info/Version
  std::u16string titel, version, author, copyright;
};

// The icon is --icon, else setup.ico of the product folder (in any letter
// case), else the one shipped with the builder. False with a message when
// it is missing or no icon file, or a text has a byte the code page lacks.
bool MakeProgramLook(const BuildRequest& request, const ProductDescription& description,
                     const ToolEnvironment& environment, ProgramLook* look, std::string* error);

// Writes the icon and the version information into `program`, with
// FileDescription Titel + " " + `role` and OriginalFilename `fileName`
// (UTF-8, as the command line gives it). `name` says which program it is
// in a message.
bool GiveProgramLook(const ProgramLook& look, const std::string& role, const std::string& fileName,
                     unsigned codePage, const std::string& name, std::vector<uint8_t>* program,
                     std::string* error);

}  // namespace quorvel::pack
