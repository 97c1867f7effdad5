// The operation log under load: entries from four threads at once reach the window
// and the file, all of them, in order, while the user-interface thread keeps
// running and memory stays proportional to what the window shows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <malloc.h>
#include <thread>

#include "ZEVUtility/rules/utf16.h"
#include "tests/utility_app/utility_app_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/allocator_interface.h>
#endif

namespace zev::utility::testing {
namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 2500;

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// (thread, number) of every "T<thread> #<number>" in `text`, in the order found.
std::vector<std::pair<int, int>> Entries(const QString& text) {
  static const QRegularExpression kEntry(QStringLiteral("T(\\d) #(\\d+)"));
  std::vector<std::pair<int, int>> entries;
  for (auto match = kEntry.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    entries.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  return entries;
}

TEST(LogStress, TenThousandEntriesFromFourThreads) {
  UtilityRig rig;
  rig.Start();
  OperationLog& log = rig.shell().log();
  LogWindow* window = rig.window().logWindow();
  const size_t heapBefore = HeapInUse();

  // The user-interface thread's heartbeat: the longest time between two ticks is the
  // longest time it was held.
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  sinceTick.start();
  heartbeat.start(5);

  std::atomic<int> finished{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&log, &finished, t] {
      for (int i = 0; i < kPerThread; ++i) {
        log.PostLogMessage(FromUtf8("T" + std::to_string(t) + " #" + std::to_string(i) + "\r\n"), kLogDram);
      }
      finished.fetch_add(1);
    });
  }
  QElapsedTimer waited;
  waited.start();
  while ((finished < kThreads || window->document()->blockCount() <= kThreads * kPerThread) &&
         waited.elapsed() < 240000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  heartbeat.stop();
  for (std::thread& sender : senders) sender.join();

  const std::vector<std::pair<int, int>> shown = Entries(window->toPlainText());
  ASSERT_EQ(shown.size(), size_t{kThreads * kPerThread}) << "every entry is shown";
  // Newest first on screen, oldest first in the file, each sender's entries in the
  // order it sent them.
  const std::vector<std::pair<int, int>> oldestFirst(shown.rbegin(), shown.rend());
  std::vector<int> next(kThreads, 0);
  for (const auto& [thread, number] : oldestFirst) {
    ASSERT_EQ(number, next[static_cast<size_t>(thread)]) << "thread " << thread;
    ++next[static_cast<size_t>(thread)];
  }
  const std::u16string file = ReadUtf16Le(log.LogPath());
  EXPECT_EQ(Entries(QString::fromStdU16String(file)), oldestFirst) << "the file holds the same entries, oldest first";

  EXPECT_LT(longestGap, 100) << "milliseconds the user-interface thread was held";

  // The window holds each entry once: no undo history, no queued copies left.
  const size_t heapShown = HeapInUse();
  const double bytesPerEntry = double(heapShown - heapBefore) / (kThreads * kPerThread);
  EXPECT_LT(bytesPerEntry, 2048.0);
  QTest::mouseClick(rig.window().clearLogsButton(), Qt::LeftButton);
  EXPECT_LT(HeapInUse(), heapBefore + 1024 * 1024) << "clearing the window frees what it held";
  RecordProperty("bytes_per_entry", std::to_string(bytesPerEntry));
  RecordProperty("longest_ui_gap_ms", std::to_string(longestGap));
}

}  // namespace
}  // namespace zev::utility::testing
