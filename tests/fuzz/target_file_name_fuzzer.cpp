// The save's target file name and the chosen-path split, from arbitrary UTF-16 text.
// Seeds: fuzz/seeds/target_file_name
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ZEVUtility/rules/target_file_name.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);

  const std::optional<std::u16string> name = zev::utility::TargetFileNameFor(text);
  if (name) {
    // A name of the folder, never a way out of it; the typed text, completed at most.
    Require(name->find_first_of(u"/\\:*?<>\"") == std::u16string::npos);
    Require(name->find(char16_t{0}) == std::u16string::npos);
    Require(*name == text || *name == text + u".bin");
    Require(name->find(u".bin", 1) != std::u16string::npos);
  }

  const zev::utility::ChosenTargetFile chosen = zev::utility::SplitChosenPath(text);
  Require(chosen.fileName.find(u'/') == std::u16string::npos);
  // A path that is not cut into empty pieces joins back as it was.
  if (!text.empty() && text.back() != u'/' && text.find(u"//") == std::u16string::npos) {
    Require(zev::utility::TargetFilePath(chosen.folder, chosen.fileName) == text);
  }
  return 0;
}
