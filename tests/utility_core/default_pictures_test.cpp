/*
 * Tests that DefaultPictureFiles writes a picture only where no entry of that name exists,
 * recording each write. Only the recorded files are deleted later. Passing a non-directory as the
 * folder fails with the system's error text and records nothing.
 */
#include "ZEVUtility/core/default_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kPicture = {'B', 'M', 1, 2, 3};

// Only what this run wrote is deleted at exit: a user's own file of a default name,
// there before, is left as it was, and so is anything planted under such a name.
TEST(DefaultPictureFiles, DeletesOnlyWhatThisRunWrote) {
  testing::TempDir dir;
  const std::string folder = dir.path().string();
  std::ofstream(dir.File("Image_800x600.Bmp")) << "the user's own";
  // The link's target does not exist, yet the name still counts as taken, and nothing is written
  // through the link.
  fs::create_symlink(dir.File("elsewhere"), dir.File("Image_1440x900.Bmp"));
  DefaultPictureFiles files;
  std::string error;
  using Outcome = DefaultPictureFiles::Outcome;
  EXPECT_EQ(files.WriteIfAbsent(folder, "Image_640x480.Bmp", kPicture, &error), Outcome::Written) << error;
  EXPECT_EQ(files.WriteIfAbsent(folder, "Image_800x600.Bmp", kPicture, &error), Outcome::AlreadyThere);
  EXPECT_EQ(files.WriteIfAbsent(folder, "Image_1440x900.Bmp", kPicture, &error), Outcome::AlreadyThere);
  // Repeating a name this run wrote gives AlreadyThere, so it is not written or recorded twice.
  EXPECT_EQ(files.WriteIfAbsent(folder, "Image_640x480.Bmp", kPicture, &error), Outcome::AlreadyThere);
  EXPECT_EQ(testing::ReadFileBytes(dir.File("Image_640x480.Bmp")), kPicture);
  EXPECT_EQ(fs::status(dir.File("Image_640x480.Bmp")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  files.DeleteWritten();
  EXPECT_FALSE(fs::exists(dir.File("Image_640x480.Bmp")));
  std::ifstream own(dir.File("Image_800x600.Bmp"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), std::istreambuf_iterator<char>()), "the user's own");
  EXPECT_TRUE(fs::is_symlink(dir.File("Image_1440x900.Bmp")));
  // The two entries left are the user's file and the link; no "elsewhere" target and no temporary
  // file were created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "no temporary file is left";
}

TEST(DefaultPictureFiles, AnUnwritableFolderIsAnError) {
  testing::TempDir dir;
  std::ofstream(dir.File("file")) << "x";
  DefaultPictureFiles files;
  std::string error;
  // A regular file given as the folder yields Failed with "Not a directory" in the error, and
  // written() stays empty.
  EXPECT_EQ(files.WriteIfAbsent(dir.File("file"), "Image_640x480.Bmp", kPicture, &error),
            DefaultPictureFiles::Outcome::Failed);
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_TRUE(files.written().empty());
}

}  // namespace
}  // namespace zev::utility
