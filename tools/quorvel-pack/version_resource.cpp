// Builder: writing VS_VERSIONINFO. Each block begins on a 4-byte boundary of
// the resource; its length covers its header, key, value and children, but
// not the padding after it.
#include "version_resource.h"

#include "pe_resource_format.h"

namespace quorvel::pe {
namespace {

class VersionWriter {
 public:
  // Starts a block: its header, key and the padding before its value.
  size_t Begin(const std::u16string& key, uint16_t valueLength, uint16_t type) {
    Pad();
    const size_t start = bytes_.size();
    bytes_.resize(start + kVersionBlockHeaderSize, 0);
    WriteLe16(&bytes_[start + kVersionBlockValueLengthOffset], valueLength);
    WriteLe16(&bytes_[start + kVersionBlockTypeOffset], type);
    Units(key);
    Pad();
    return start;
  }
  void End(size_t start) { WriteLe16(&bytes_[start], uint16_t(bytes_.size() - start)); }

  // A zero-ended UTF-16 text.
  void Units(const std::u16string& text) {
    for (char16_t unit : text) Word(uint16_t(unit));
    Word(0);
  }
  void Word(uint16_t value) {
    bytes_.push_back(uint8_t(value));
    bytes_.push_back(uint8_t(value >> 8));
  }
  void Dword(uint32_t value) {
    Word(uint16_t(value));
    Word(uint16_t(value >> 16));
  }
  void Pad() {
    while (bytes_.size() % kVersionAlignment != 0) bytes_.push_back(0);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Most significant pair first: 2.5.1.0 is 0x00020005, 0x00010000.
void Numbers(VersionWriter* writer, const VersionNumbers& numbers) {
  writer->Dword(uint32_t(numbers.parts[0]) << 16 | numbers.parts[1]);
  writer->Dword(uint32_t(numbers.parts[2]) << 16 | numbers.parts[3]);
}

}  // namespace

VersionNumbers LeadingVersionNumbers(const std::string& text) {
  VersionNumbers numbers;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') break;
      ++at;
    }
    size_t digits = 0;
    uint32_t value = 0;
    while (at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9' &&
           value <= 0xFFFF) {
      value = value * 10 + uint32_t(text[at + digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 0xFFFF) break;
    numbers.parts[part] = uint16_t(value);
    at += digits;
  }
  return numbers;
}

std::vector<uint8_t> VersionInfoBytes(const VersionNumbers& numbers,
                                      const std::vector<VersionString>& strings) {
  VersionWriter writer;
  const size_t root = writer.Begin(kVersionRootKey, kFixedInfoSize, kVersionBinary);
  writer.Dword(kFixedInfoSignature);
  writer.Dword(kFixedInfoStructVersion);
  Numbers(&writer, numbers);  // file version
  Numbers(&writer, numbers);  // product version
  writer.Dword(kFixedInfoFlagsMask);
  writer.Dword(0);  // flags: no debug, pre-release or patched build
  writer.Dword(kFixedInfoOsWindows32);
  writer.Dword(kFixedInfoTypeApplication);
  writer.Dword(0);  // subtype
  writer.Dword(0);  // date: none, builds stay reproducible
  writer.Dword(0);

  const size_t stringInfo = writer.Begin(kStringFileInfoKey, 0, kVersionText);
  const size_t table = writer.Begin(kStringTableKey, 0, kVersionText);
  for (const VersionString& string : strings) {
    const size_t block = writer.Begin(string.key, uint16_t(string.value.size() + 1), kVersionText);
    writer.Units(string.value);
    writer.End(block);
  }
  writer.End(table);
  writer.End(stringInfo);

  const size_t varInfo = writer.Begin(kVarFileInfoKey, 0, kVersionText);
  const size_t translation = writer.Begin(kTranslationKey, 4, kVersionBinary);
  writer.Word(kNeutralLanguage);
  writer.Word(kUtf16CodePage);
  writer.End(translation);
  writer.End(varInfo);
  writer.End(root);
  std::vector<uint8_t> bytes = writer.Take();
  // Lengths are 16-bit: texts too long for them give no resource.
  if (bytes.size() > 0xFFFF) bytes.clear();
  return bytes;
}

Resource VersionResource(const VersionNumbers& numbers, const std::vector<VersionString>& strings) {
  Resource resource;
  resource.type.id = kTypeVersion;
  resource.name.id = 1;
  resource.language = kNeutralLanguage;
  resource.bytes = VersionInfoBytes(numbers, strings);
  return resource;
}

}  // namespace quorvel::pe
