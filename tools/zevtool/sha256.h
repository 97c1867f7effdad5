#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zev::tool {

// SHA-256 (FIPS 180-4), for the fingerprints of the images in the production records.
class Sha256 {
 public:
  Sha256();
  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given; the object is spent afterwards.
  std::array<uint8_t, 32> Final();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};
  size_t blockUsed_ = 0;
  uint64_t totalBytes_ = 0;
};

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace zev::tool
