// The byte edit dialog's checks, from arbitrary value and address texts: the first
// byte says how many UTF-16 characters of the rest are the value text.
// Seeds: fuzz/seeds/byte_edit
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZEVUtility/rules/byte_edit.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t valueLength = data[0];
  std::u16string value, address;
  for (size_t i = 1; i + 1 < size; i += 2) {
    (value.size() < valueLength ? value : address) += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }

  using Kind = zev::utility::ByteEditDecision::Kind;
  const zev::utility::ByteEditDecision decision = zev::utility::CheckByteEdit(value, address);
  if (decision.kind == Kind::kRefuse) {
    Require(!decision.text.empty());
    Require(decision.entry.value == 0 && decision.entry.address == 0);
    return 0;
  }
  // Whatever is accepted or asked about is a byte inside the largest part.
  Require(decision.entry.address <= zev::utility::kMaxByteAddress);
  Require((decision.kind == Kind::kAsk) == (decision.entry.value == 0xA5 && decision.entry.address == 0));
  Require(!value.empty() && !address.empty());
  return 0;
}
