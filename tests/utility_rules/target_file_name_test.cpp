#include "ZEVUtility/rules/target_file_name.h"

#include <gtest/gtest.h>

namespace zev::utility {
namespace {

TEST(TargetFileName, CompletesOrRefusesTheTypedName) {
  struct Case {
    std::u16string typed;
    std::optional<std::u16string> saved;  // nothing: "Please provide valid file name"
  };
  const Case cases[] = {
      {u"report", u"report.bin"},
      {u"report.bin", u"report.bin"},
      {u".bin", u".bin.bin"},            // ".bin" at the very start is no extension
      {u".bin.bin", u".bin.bin"},        // but a later one is
      {u"a.bin.bak", u"a.bin.bak"},      // ".bin" anywhere after the start counts
      {u"report.BIN", u"report.BIN.bin"},  // exact case only
      {u"my report", u"my report.bin"},  // inner blanks are allowed
      {u" x", u" x.bin"},
      {u"a|b", u"a|b.bin"},
      {u"Größe €", u"Größe €.bin"},      // non-ASCII kept exactly
      {u"\U0001F600.bin", u"\U0001F600.bin"},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"\t", std::nullopt},
      {u"   .bin", std::nullopt},  // blank in front of the extension
      {u"a:b", std::nullopt},
      {u"a/b", std::nullopt},
      {u"../up", std::nullopt},
      {u"a\\b", std::nullopt},
      {u"a*b", std::nullopt},
      {u"a?b", std::nullopt},
      {u"a<b", std::nullopt},
      {u"a>b", std::nullopt},
      {u"a\"b", std::nullopt},
      {std::u16string(u"a\0b", 3), std::nullopt},  // NUL would end the name early
      // Characters after ".bin" are checked too: none may reach another folder.
      {u"a.bin/x", std::nullopt},
      {u"a.bin:", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TargetFileNameFor(c.typed), c.saved) << ::testing::PrintToString(c.typed);
  }
}

TEST(TargetFileName, PathsJoinAndSplitWithSlash) {
  EXPECT_EQ(TargetFilePath(u"/home/user", u"report.bin"), u"/home/user/report.bin");
  EXPECT_EQ(TargetFilePath(u"/home/user/", u"report.bin"), u"/home/user/report.bin");
  EXPECT_EQ(TargetFilePath(u"/", u"report.bin"), u"/report.bin");
  EXPECT_EQ(TargetFilePath(u"", u"report.bin"), u"report.bin");  // not the root folder

  struct Case {
    std::u16string path, folder, name;
  };
  const Case cases[] = {
      {u"/home/user/Größe.bin", u"/home/user", u"Größe.bin"},
      {u"/report.bin", u"/", u"report.bin"},
      {u"report.bin", u"", u"report.bin"},
  };
  for (const Case& c : cases) {
    const ChosenTargetFile chosen = SplitChosenPath(c.path);
    EXPECT_EQ(chosen.folder, c.folder);
    EXPECT_EQ(chosen.fileName, c.name);
    EXPECT_EQ(TargetFilePath(chosen.folder, chosen.fileName), c.path);
  }
}

TEST(TargetFileName, OverwriteQuestionNamesFileThenFolder) {
  EXPECT_EQ(OverwriteQuestion(u"Eeprom.bin", u"/home/user"),
            u"'Eeprom.bin' is already present at location '/home/user'. Press 'OK' to over write existing file else "
            u"'Cancel'.");
}

}  // namespace
}  // namespace zev::utility
