// The operation log under load: entries from four threads at once reach the window
// and the file, all of them, in order, while the user-interface thread keeps
// running and memory stays proportional to what the window shows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <malloc.h>
#include <thread>

#include "ZEVUtility/rules/utf16.h"
#include "tests/utility_app/utility_app_support.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' own allocator keeps the count (their runtime's public interface;
// Debian installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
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

// One round: four threads post their entries at once while the user-interface
// thread runs its events. Returns the longest time (ms) that thread was held.
qint64 PostFromFourThreads(UtilityRig& rig) {
  OperationLog& log = rig.shell().log();
  LogWindow* window = rig.window().logWindow();
  UiHeartbeat heartbeat;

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
  // The window holds the entries and the blank left by "Clear Logs" (or the empty
  // first line).
  while ((finished < kThreads || window->document()->blockCount() <= kThreads * kPerThread) &&
         waited.elapsed() < 240000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  for (std::thread& sender : senders) sender.join();
  return heartbeat.longestHeldMs();
}

// Every entry on screen (newest first) and in the file (oldest first), each sender's
// entries in the order it sent them.
void ExpectAllInOrder(UtilityRig& rig) {
  const std::vector<std::pair<int, int>> shown = Entries(rig.window().logWindow()->toPlainText());
  ASSERT_EQ(shown.size(), size_t{kThreads * kPerThread}) << "every entry is shown";
  const std::vector<std::pair<int, int>> oldestFirst(shown.rbegin(), shown.rend());
  std::vector<int> next(kThreads, 0);
  for (const auto& [thread, number] : oldestFirst) {
    ASSERT_EQ(number, next[static_cast<size_t>(thread)]) << "thread " << thread;
    ++next[static_cast<size_t>(thread)];
  }
  // An entry shown means every earlier one is in the file: the writer handles them
  // in order, each first on screen, then in the file.
  rig.shell().log().PostLogMessage(u"all written\r\n", kLogShell);
  rig.LogText(rig.window().logWindow()->document()->blockCount() + 1);
  // The files in the order they were used: 1 MiB each, then the next number.
  std::u16string files = ReadUtf16Le(rig.startFolder.File(LogFileName(rig.clock.Now())));
  for (unsigned n = 1; n <= rig.shell().log().rolloverCounter(); ++n) {
    files += ReadUtf16Le(rig.startFolder.File(NumberedLogFileName(rig.clock.Now(), n)));
  }
  const std::vector<std::pair<int, int>> inFile = Entries(QString::fromStdU16String(files));
  ASSERT_GE(inFile.size(), oldestFirst.size());
  EXPECT_TRUE(std::equal(oldestFirst.begin(), oldestFirst.end(), inFile.end() - static_cast<long>(oldestFirst.size())))
      << "the file ends with the same entries, oldest first";
}

TEST(LogStress, TenThousandEntriesFromFourThreads) {
  UtilityRig rig;
  rig.Start();
  const size_t heapBefore = HeapInUse();
  const qint64 longestGap = PostFromFourThreads(rig);
  ExpectAllInOrder(rig);
  EXPECT_LT(longestGap, 100) << "milliseconds the user-interface thread was held";
  // The window holds each entry once (no undo history, nothing left in the queue).
  const double bytesPerEntry = double(HeapInUse() - heapBefore) / (kThreads * kPerThread);
  EXPECT_LT(bytesPerEntry, 2048.0);

  // Bounded: after "Clear Logs", a second round leaves the heap where the first left
  // it (caches and capacities grown once, nothing per entry).
  QTest::mouseClick(rig.window().clearLogsButton(), Qt::LeftButton);
  const size_t heapAfterFirst = HeapInUse();
  PostFromFourThreads(rig);
  ExpectAllInOrder(rig);
  QTest::mouseClick(rig.window().clearLogsButton(), Qt::LeftButton);
  const double growthPerEntry = (double(HeapInUse()) - double(heapAfterFirst)) / (kThreads * kPerThread);
  EXPECT_EQ(rig.shell().log().rolloverCounter(), 1u) << "20,000 entries fill more than one file";
  EXPECT_LT(growthPerEntry, 16.0) << "bytes kept per entry after clearing";
  RecordProperty("bytes_per_entry_shown", std::to_string(bytesPerEntry));
  RecordProperty("bytes_kept_per_entry", std::to_string(growthPerEntry));
  RecordProperty("longest_ui_gap_ms", std::to_string(longestGap));
  std::printf("bytes per entry shown %.0f, kept after clearing %.1f, longest user-interface gap %lld ms\n",
              bytesPerEntry, growthPerEntry, static_cast<long long>(longestGap));
}

}  // namespace
}  // namespace zev::utility::testing
