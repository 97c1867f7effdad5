// Pictures of the DRAM page during a check and of the Audio page after HDMI was
// enabled, as the program shows them over an in-process virtual adapter. Run under a
// virtual X display by scripts/screenshot-utility.sh:
//
//   zevutility-page-screenshots DRAM.png AUDIO.png
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "ZEVUtility/app/audio_operations.h"
#include "tests/utility_app/dram_page_support.h"

namespace zev::utility::testing {
namespace {

bool Save(QWidget& window, const char* path) {
  QTest::qWait(300);  // painted
  if (window.grab().save(QString::fromLocal8Bit(path))) return true;
  std::fprintf(stderr, "cannot write %s\n", path);
  return false;
}

int Shoot(const char* dramPath, const char* audioPath) {
  UtilityRig rig;
  rig.Start();
  // The first four of the nine runs check the memory; the fifth waits for Stop, so
  // the picture catches the check under way.
  DRAMOperations* page = rig.window().sheet()->dramPage();
  std::atomic<int> runs{0};
  page->SetMemoryCheck([&](UsbDevice* dev, const MemoryCheckRequest& request, OperationProgress& observer) {
    if (++runs == 5) {
      while (!observer.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return UtilMemoryCheck(dev, request, observer);
  });
  rig.window().sheet()->setCurrentIndex(kDramPage);
  page->findChild<QAbstractButton*>("1085")->click();
  if (!WaitUntil([&] { return runs.load() == 5; }, 120000)) return 1;
  QTest::qWait(700);  // a few animation steps
  if (!Save(rig.window(), dramPath)) return 1;
  page->findChild<QAbstractButton*>("1101")->click();
  if (!WaitUntil([&] { return rig.shell().shared().busyModule.Read() == kBusyNone; })) return 1;

  rig.window().sheet()->setCurrentIndex(kAudioPage);
  QTest::mouseClick(rig.window().sheet()->audioPage()->findChild<QAbstractButton*>("1115"), Qt::LeftButton);
  rig.LogText(12);
  if (!Save(rig.window(), audioPath)) return 1;
  rig.prompts.Answer(PromptAnswer::Yes);
  rig.window().menuAction(kMenuExit)->trigger();
  return 0;
}

}  // namespace
}  // namespace zev::utility::testing

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: zevutility-page-screenshots DRAM.png AUDIO.png\n");
    return 2;
  }
  return zev::utility::testing::Shoot(argv[1], argv[2]);
}
