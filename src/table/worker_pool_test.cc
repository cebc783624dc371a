/*
 * Exercises WorkerPool with zero, one and several workers. Submit must hand back results and
 * exceptions through its futures, and ForEachIndex must call every index once and report the
 * lowest failure. ForEachIndex must also end when it is called from inside a pool task.
 */
#include "table/worker_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(WorkerPoolTest, SubmitRunsEachTaskOnceAndHandsBackItsResultOrError) {
  for (const int threads : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WorkerPool pool(threads);
    // Both 0 and 1 start no workers.
    EXPECT_EQ(pool.workers(), threads <= 1 ? 0 : threads);
    std::vector<std::future<int>> results;
    for (int i = 0; i < 50; ++i) results.push_back(pool.Submit([i] { return i * i; }));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), i * i);
    std::future<int> failing = pool.Submit([]() -> int { throw std::runtime_error("broken"); });
    EXPECT_THAT([&] { failing.get(); }, ThrowsMessage<std::runtime_error>(StrEq("broken")));
  }
}

TEST(WorkerPoolTest, WithoutWorkersTasksRunOnTheSubmittingThread) {
  // A pool of one thread has no workers, so the task runs inline on the caller.
  WorkerPool pool(1);
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_EQ(pool.Submit([] { return std::this_thread::get_id(); }).get(), caller);
}

TEST(WorkerPoolTest, ForEachIndexCallsEveryIndexOnce) {
  for (const int threads : {1, 2, 8}) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " indexes");
      WorkerPool pool(threads);
      // The counters are atomic because indexes run on several threads at once.
      std::vector<std::atomic<int>> calls(count);
      pool.ForEachIndex(count, [&](std::size_t i) { ++calls[i]; });
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << i;
    }
  }
}

// Several indexes fail; the error must be that of the lowest, as one
// thread going through them in order would report it.
TEST(WorkerPoolTest, ForEachIndexRethrowsTheLowestFailure) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WorkerPool pool(threads);
    // Repeated because which thread reaches which index varies between rounds. Failures fall at
    // 36, 73, 110, 147 and 184, and 36 must win every time.
    for (int round = 0; round < 20; ++round) {
      EXPECT_THAT(
          [&] {
            pool.ForEachIndex(200, [](std::size_t i) {
              if (i % 37 == 36) throw std::runtime_error("index " + std::to_string(i));
            });
          },
          ThrowsMessage<std::runtime_error>(StrEq("index 36")));
    }
  }
}

TEST(WorkerPoolTest, ForEachIndexInsideATaskOfThePoolEnds) {
  WorkerPool pool(2);
  // This task occupies one worker, but the caller's own share of ForEachIndex claims whatever
  // indexes are left, so the call ends. The sum 0 + 1 + … + 99 is 4950.
  std::future<int> outer = pool.Submit([&pool] {
    std::atomic<int> sum = 0;
    pool.ForEachIndex(100, [&](std::size_t i) { sum += static_cast<int>(i); });
    return sum.load();
  });
  EXPECT_EQ(outer.get(), 4950);
}

}  // namespace
}  // namespace tabloom
