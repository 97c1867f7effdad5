// The widget tests' main: one QApplication on the offscreen platform for every case.
// With ZEV_TEST_SECOND_START set the program is instead a second start of the
// utility, for the single-instance tests; with ZEV_TEST_DISPLAY_SCREENSHOT it takes
// the Display page's screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/utility_app/display_page_support.h"
#include "tests/utility_app/utility_app_support.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const char* lockDirectory = std::getenv(zev::utility::testing::kSecondStartRole)) {
    return zev::utility::testing::RunSecondStartRole(lockDirectory);
  }
  if (const char* png = std::getenv(zev::utility::testing::kDisplayScreenshotRole)) {
    return zev::utility::testing::RunDisplayScreenshotRole(png);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
