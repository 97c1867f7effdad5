#include "tools/zevtool/sha256.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zev::tool {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The example messages of FIPS 180-4 and their digests: one block, the padding
// spilling into a second block, several blocks.
TEST(Sha256, DigestsOfTheStandardsExamples) {
  EXPECT_EQ(Sha256Hex(Bytes("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex(Bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(Bytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
                            "lmnopqrsmnopqrstnopqrstu")),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  const std::string million(1000000, 'a');
  EXPECT_EQ(Sha256Hex(Bytes(million)), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Fed in pieces of any size, the digest is that of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  const std::string million(1000000, 'a');
  for (size_t piece : {1u, 55u, 63u, 64u, 65u, 1000u}) {
    Sha256 hash;
    for (size_t at = 0; at < 4000; at += piece) hash.Update(Bytes(std::string_view(million).substr(at, std::min(piece, 4000 - at))));
    Sha256 whole;
    whole.Update(Bytes(std::string_view(million).substr(0, 4000)));
    EXPECT_EQ(hash.Final(), whole.Final()) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace zev::tool
