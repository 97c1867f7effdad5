// The log window's cost per entry with 1,000 and with 10,000 entries already shown.
// A new entry goes in front of the text, so it costs the entry, not the text it goes
// in front of: the two times per entry stay close (the target is a ratio of at most
// 1.5). Each entry is painted at once, as the user sees it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include "ZEVUtility/app/log_window.h"

namespace {

QApplication& Application() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "log_window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

QString Entry(int n) {
  return QStringLiteral("[DRAM] TIME STAMP[14:2:33:%1]:Memory check completed successfully for frequency "
                        "400 MHz with ODT 75 ohm\r\n")
      .arg(n % 1000);
}

void BM_LogWindowEntry(benchmark::State& state) {
  Application();
  zev::utility::LogWindow window(nullptr);
  window.resize(900, 160);
  window.show();
  const int before = static_cast<int>(state.range(0));
  for (int i = 0; i < before; ++i) window.InsertAtTop(Entry(i));
  QCoreApplication::processEvents();
  int n = before;
  for (auto _ : state) {
    window.InsertAtTop(Entry(n++));
    window.repaint();
  }
  state.counters["entries_shown"] = before;
  state.counters["blocks_at_end"] = window.document()->blockCount();
}
BENCHMARK(BM_LogWindowEntry)->Arg(1000)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
