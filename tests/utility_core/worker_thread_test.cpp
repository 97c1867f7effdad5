/*
 * Tests WorkerThread, which runs posted commands one at a time on its own thread, and
 * WorkerRegistry, which stops a set of workers and waits for them. Commands posted before Start
 * are kept and run first, in posting order. A stop request reaches the running command through
 * WorkerStop, and whatever is queued behind that command is dropped. WaitAllStopped returns false
 * while any registered worker, started or not, is still listed as running.
 */
#include "ZEVUtility/core/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>

#include "ZEVUtility/core/worker_registry.h"

namespace zev::utility {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, RunsCommandsInOrderOneAtATime) {
  std::vector<int> seen;  // only the worker writes it until it has stopped
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::latch done(100);
  WorkerThread<int> worker("counter", [&](int& command, WorkerStop&) {
    // A nonzero count on entry means another command is still running, which would be an overlap.
    if (running.fetch_add(1) != 0) overlapped = true;
    seen.push_back(command);
    running.fetch_sub(1);
    done.count_down();
  });
  // These 50 commands are queued before Start and still run, first and in order.
  for (int i = 0; i < 50; ++i) worker.Post(i);  // queued before the thread runs
  worker.Start();
  for (int i = 50; i < 100; ++i) worker.Post(i);
  done.wait();
  worker.RequestStop();
  ASSERT_TRUE(worker.WaitStopped(10s));
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

// A long operation polls the stop request between its transfers; what was queued
// behind it never runs.
TEST(WorkerThread, StopEndsTheOperationBetweenTransfersAndDropsTheQueue) {
  std::latch started(1);
  std::atomic<int> transfersAfterStop{-1};
  std::atomic<int> runs{0};
  WorkerThread<int> worker("device", [&](int&, WorkerStop& stop) {
    runs.fetch_add(1);
    started.count_down();
    // The stop is read through its OperationProgress base, the way device code polls it.
    zev::OperationProgress& progress = stop;  // as a device operation sees it
    while (!progress.StopRequested()) std::this_thread::sleep_for(1ms);  // one transfer after another
    transfersAfterStop = 0;
  });
  worker.Start();
  worker.Post(1);
  worker.Post(2);
  worker.Post(3);
  started.wait();
  worker.RequestStop();
  ASSERT_TRUE(worker.WaitStopped(10s));
  EXPECT_EQ(transfersAfterStop, 0);
  // Commands 2 and 3, queued behind the stopped one, never ran.
  EXPECT_EQ(runs, 1);
  // Posted after the stop, so it is dropped and runs stays at 1.
  worker.Post(4);  // after the stop: dropped
  EXPECT_EQ(runs, 1);
}

TEST(WorkerRegistry, StopsEveryWorkerAndWaitsInSlices) {
  std::latch busy(1);
  WorkerThread<int> idle("idle", [](int&, WorkerStop&) {});
  WorkerThread<int> slow("slow", [&](int&, WorkerStop& stop) {
    busy.count_down();
    // A stop callback is registered on the worker's token while the command spins.
    std::stop_callback wake(stop.Token(), [] {});
    while (!stop.StopRequested()) std::this_thread::sleep_for(1ms);
  });
  WorkerThread<int> neverStarted("never started", [](int&, WorkerStop&) {});
  WorkerRegistry registry;
  registry.Add(idle);
  registry.Add(slow);
  registry.Add(neverStarted);
  idle.Start();
  slow.Start();
  slow.Post(0);
  busy.wait();
  // A 5 ms wait times out because slow is still spinning.
  EXPECT_FALSE(registry.WaitAllStopped(5ms));
  // neverStarted is listed as running even though Start was never called.
  EXPECT_EQ(registry.Running(), (std::vector<std::string>{"idle", "slow", "never started"}));
  registry.RequestStopAll();
  // Waits in 20 ms slices until every worker has stopped.
  while (!registry.WaitAllStopped(20ms)) {
  }
  EXPECT_TRUE(registry.Running().empty());
}

}  // namespace
}  // namespace zev::utility
