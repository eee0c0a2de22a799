// Builder: the uninstall.dat template that goes into setup.pck. The installer
// adds its keys to it at the end of an installation; the uninstaller reads
// the product's name, version, mutex and the list of installed files from it.
#pragma once
#include <string>
#include <vector>

#include "product_folder.h"

namespace quorvel::pack {

constexpr const char* kUninstallLogName = "uninstall.dat";

// The template in the canonical form that the installer's INI rewrite keeps
// (CRLF line ends, " = " between key and value), so that the installed file
// differs from it only by the installer's additions. `fileNames` are the
// file entries of setup.pck in pack order, with backslashes.
std::string UninstallTemplate(const ProductDescription& description,
                              const std::vector<std::string>& fileNames);

}  // namespace quorvel::pack
