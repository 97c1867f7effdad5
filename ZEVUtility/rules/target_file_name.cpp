#include "ZEVUtility/rules/target_file_name.h"

#include "ZEVUtility/rules/text_format.h"

namespace zev::utility {
namespace {

// The characters a file name may not hold: the other platform's reserved ones as the
// page has always refused them, "/" (this platform's separator) and NUL, which would
// end the name early.
constexpr std::u16string_view kForbidden = u"\"*/:<>?\\";

bool HasForbiddenCharacter(std::u16string_view name) {
  return name.find_first_of(kForbidden) != std::u16string_view::npos ||
         name.find(char16_t{0}) != std::u16string_view::npos;
}

}  // namespace

std::optional<std::u16string> TargetFileNameFor(std::u16string_view editText) {
  if (IsBlankText(editText)) return std::nullopt;
  const bool hasExtension = editText.find(kBinExtension, 1) != std::u16string_view::npos;
  const std::u16string_view baseName =
      hasExtension ? editText.substr(0, editText.size() - kBinExtension.size()) : editText;
  // The whole name is checked, not only the base name: the extension's place may hold
  // other characters (a.bin/x), and none of them may escape the folder.
  if (IsBlankText(baseName) || HasForbiddenCharacter(editText)) return std::nullopt;
  std::u16string name(editText);
  if (!hasExtension) name += kBinExtension;
  return name;
}

std::u16string TargetFilePath(std::u16string_view folder, std::u16string_view fileName) {
  std::u16string path(folder);
  if (!path.empty() && path.back() != u'/') path += u'/';
  path += fileName;
  return path;
}

ChosenTargetFile SplitChosenPath(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return {std::u16string(), std::u16string(path)};
  const std::u16string_view folder = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
  return {std::u16string(folder), std::u16string(path.substr(slash + 1))};
}

std::u16string OverwriteQuestion(std::u16string_view fileName, std::u16string_view folder) {
  return FormatText(kOverwriteQuestionPattern, {fileName, folder});
}

}  // namespace zev::utility
