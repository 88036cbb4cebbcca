// ByteReader: reads a fuzzer's bytes front to back as the values a target
// needs; past the end every byte reads as zero, so any input is a whole program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return offset_ >= size_; }
  uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  int8_t SignedByte() { return static_cast<int8_t>(Byte()); }
  uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
  float RawFloat() { return FromBits<float, uint32_t>(); }
  double RawDouble() { return FromBits<double, uint64_t>(); }
  std::string Rest() {
    const size_t from = std::min(offset_, size_);
    offset_ = size_;
    return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
  }

 private:
  // Any bit pattern, NaNs and infinities included.
  template <typename Value, typename Bits>
  Value FromBits() {
    Bits bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i) bits = static_cast<Bits>(bits << 8 | Byte());
    Value value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};
