// Builder: SHA-256 of a byte string (FIPS 180-4), for the short hashes with
// which --version names the stub and Uninstall.exe it found. Plain code, no
// library: the builder links nothing beyond the C++ runtime.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel::pack {

std::array<uint8_t, 32> Sha256(const uint8_t* data, size_t size);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(const uint8_t* data, size_t size);

}  // namespace quorvel::pack
