#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zev::utility {

// The file the EEPROM page saves the EEPROM's content to ("Save EEPROM Content to a
// Binary File"): a file name typed in the page's edit box, completed with ".bin",
// in the page's target folder.

inline constexpr std::u16string_view kDefaultTargetFileName = u"Eeprom.bin";
inline constexpr std::u16string_view kInvalidFileNameText = u"Please provide valid file name";
// Filled with the file name and then the folder.
inline constexpr std::u16string_view kOverwriteQuestionPattern =
    u"'%s' is already present at location '%s'. Press 'OK' to over write existing file else 'Cancel'.";
// The file dialogs' filter (in the form Qt's file dialogs take) and the save dialog's
// default extension.
inline constexpr std::u16string_view kBinFileFilter = u"Bin Files (*.bin)";
inline constexpr std::u16string_view kBinExtension = u".bin";

// The file name the save writes, or nothing when the text is not a valid name (the
// page then shows kInvalidFileNameText). A text that holds ".bin" anywhere but at its
// very start is taken as it is (report.bin, a.bin.bak); any other text gets ".bin"
// appended (report -> report.bin, .bin -> .bin.bin). Invalid: empty or blank, a
// blank name in front of ".bin", or any of " * / : < > ? \ or a NUL character
// anywhere in the name (a "/" would reach into another folder). Other characters,
// non-ASCII ones included, are kept exactly.
std::optional<std::u16string> TargetFileNameFor(std::u16string_view editText);

// The full path of `fileName` in `folder`, joined with "/". An empty folder (the
// current directory could not be read) leaves the name alone, relative to the
// current directory, rather than making it a name in the root folder.
std::u16string TargetFilePath(std::u16string_view folder, std::u16string_view fileName);

// A path chosen in the save dialog, split into the target folder and the file name
// the edit box then shows. A file in the root folder keeps "/" as its folder.
struct ChosenTargetFile {
  std::u16string folder;
  std::u16string fileName;
};
ChosenTargetFile SplitChosenPath(std::u16string_view path);

std::u16string OverwriteQuestion(std::u16string_view fileName, std::u16string_view folder);

}  // namespace zev::utility
