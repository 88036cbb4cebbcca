// ByteOrder: the integers and doubles of a shapefile's bytes, read and written
// whatever the machine's own order.
//
// A shapefile's record numbers, lengths and file length are big-endian 32-bit
// integers; its types, counts and coordinates little-endian 32-bit integers and
// IEEE doubles. These read and write exactly the 4 or 8 bytes at `at`.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t ReadBig32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

inline uint32_t ReadLittle32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

inline double ReadLittleDouble(const unsigned char* at) {
  const uint64_t bits = uint64_t{ReadLittle32(at)} | uint64_t{ReadLittle32(at + 4)} << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void PutBig32(unsigned char* at, uint32_t value) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(value >> (24 - 8 * k));
}

inline void PutLittle32(unsigned char* at, uint32_t value) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(value >> (8 * k));
}

inline void PutLittleDouble(unsigned char* at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) at[k] = static_cast<unsigned char>(bits >> (8 * k));
}
