#include "sim/core/file_io.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "tests/support/temp_dir.h"

namespace zev::sim {
namespace {

// A pipe that never ends (a writer that keeps going) gives no more than the limit.
TEST(ReadFileBounded, ReadsAPipeOnlyUpToTheLimit) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([fd = ends[1]] {
    // Once the reader has gone, the write fails with EPIPE instead of a signal.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const std::string chunk(4096, 'x');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
  });
  std::vector<uint8_t> bytes;
  std::string reason;
  EXPECT_TRUE(ReadFileBounded("/proc/self/fd/" + std::to_string(ends[0]), 100001, FileKinds::RegularOrPipe, &bytes,
                              &reason))
      << reason;
  EXPECT_EQ(bytes.size(), 100001u);
  close(ends[0]);  // the writer's next write fails and it ends
  writer.join();
}

// Where only regular files are taken, a FIFO without a writer is refused, not waited
// for.
TEST(ReadFileBounded, RefusesAFifoWithoutWaiting) {
  testing::TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  std::string reason;
  EXPECT_FALSE(ReadFileBounded(fifo, 10, FileKinds::Regular, &bytes, &reason));
  EXPECT_EQ(reason, "not a regular file");
}

}  // namespace
}  // namespace zev::sim
