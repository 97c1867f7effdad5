// ZEVUtility: the desktop program for bench engineers and production lines.
#include <QApplication>

#include "ZEVUtility/app/utility_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return zev::utility::RunZevUtility(zev::utility::UtilityLaunch{});
}
