// Payload (builder side): where the writers put bytes as they make them: a
// file, so that a large block or pack is never held whole, or memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

class ByteSink {
 public:
  // False when the bytes could not be stored; the writer then stops.
  virtual bool Write(const uint8_t* data, size_t size) = 0;

 protected:
  ~ByteSink() = default;
};

class VectorSink final : public ByteSink {
 public:
  explicit VectorSink(std::vector<uint8_t>* out) : out_(out) {}
  bool Write(const uint8_t* data, size_t size) override {
    out_->insert(out_->end(), data, data + size);
    return true;
  }

 private:
  std::vector<uint8_t>* out_;
};

}  // namespace quorvel
