/*
 * Checks RunBlockPipeline against its promises: each block reaches the take callback once and in
 * block order, with no more blocks outstanding than the bound allows; a start function that
 * refuses threads still gets every block made; the error of the lowest failing block wins at every
 * thread count; and an exception from take stops the workers. Each test loops over thread counts
 * that include 1, so the single-thread path and the worker path are held to the same results.
 * Atomic counters are raised in make, which runs on workers, and lowered in take, which runs on
 * the calling thread.
 */
#include "xlsx/writer/block_pipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Gives each block a text that depends only on its number, so a take can check that it received
// the bytes made for its own block and not a neighbour's.
DeflatedBlock Named(std::int64_t block) {
  DeflatedBlock bytes;
  bytes.bytes = "block " + std::to_string(block);
  return bytes;
}

TEST(BlockPipelineTest, TakesEveryBlockOnceInOrderWithinTheBound) {
  struct Case {
    std::int64_t count;
    int threads;
    std::size_t max_pending;
  };
  // The cases cover no blocks at all, fewer blocks than threads (1 block on 8), a bound equal to
  // the thread count, and the single-thread path; {1000, 8, 9} keeps the window one slot above the
  // worker count over many blocks, and {5, 2, 2} allows at most max(2, 2) + 1 = 3 counted blocks.
  const Case cases[] = {{0, 1, 1},   {0, 4, 8},   {1, 8, 16},   {5, 2, 2},
                        {100, 1, 1}, {100, 3, 3}, {100, 8, 16}, {1000, 8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " blocks, " + std::to_string(c.threads) + " threads");
    std::atomic<int> pending = 0;
    std::atomic<int> most_pending = 0;
    std::vector<std::string> taken;
    RunBlockPipeline(
        c.count, c.threads, c.max_pending,
        [&](std::int64_t block, int worker) {
          EXPECT_GE(worker, 0);
          EXPECT_LT(worker, c.threads);
          // The block enters the count here and leaves it in take.
          const int now = ++pending;
          // Raises most_pending to `now` with a compare-exchange loop; a failed exchange reloads
          // `most`, so the loop ends as soon as some thread has recorded a value at least as high.
          // Example: now = 5 with most = 3 stores 5, while now = 2 leaves it unchanged.
          int most = most_pending;
          while (now > most && !most_pending.compare_exchange_weak(most, now)) {
          }
          // Later blocks finish first now and then, so order is not luck.
          if (block % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          return Named(block);
        },
        [&](std::int64_t block, DeflatedBlock&& bytes) {
          EXPECT_EQ(bytes.bytes, Named(block).bytes);
          // Lowered on the calling thread after RunBlockPipeline has already freed the block's
          // slot, which is why the bound below allows one more.
          --pending;
          taken.push_back(std::move(bytes.bytes));
        });
    // ASSERT ends the case before `taken` is indexed by block number, so a lost or doubled block
    // cannot read past the end.
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(c.count));
    for (std::int64_t block = 0; block < c.count; ++block) {
      EXPECT_EQ(taken[static_cast<std::size_t>(block)], Named(block).bytes);
    }
    // The count above includes the block being taken, whose slot is free.
    EXPECT_LE(most_pending,
              static_cast<int>(std::max(c.max_pending, static_cast<std::size_t>(c.threads))) + 1);
  }
}

// When the system gives fewer threads than asked (none at all included),
// the blocks are made on those there are, each once and taken in order.
TEST(BlockPipelineTest, FewerThreadsThanAskedStillMakeEveryBlock) {
  // With 0 the first start throws, so RunBlockPipeline falls back to making every block on the
  // calling thread; 1 and 3 leave fewer workers than the 8 asked for.
  for (const int startable : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(startable) + " threads start");
    int started = 0;
    // `started` needs no atomic: RunBlockPipeline calls start only from its own thread, in its
    // loop over workers.
    const StartThread start = [&](std::function<void()> work) {
      if (started == startable) {
        // std::system_error is what RunBlockPipeline catches to stop starting threads; any other
        // exception type would pass through.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      ++started;
      return StartSystemThread(std::move(work));
    };
    std::atomic<int> made = 0;
    std::vector<std::string> taken;
    RunBlockPipeline(
        50, 8, 16,
        [&](std::int64_t block, int worker) {
          // Worker indices are the loop counter of the threads started, so with 3 started they
          // stay below 3; with none, the calling thread makes every block as worker 0, hence
          // max(startable, 1).
          EXPECT_LT(worker, std::max(startable, 1));
          ++made;
          return Named(block);
        },
        [&](std::int64_t block, DeflatedBlock&& bytes) {
          EXPECT_EQ(bytes.bytes, Named(block).bytes);
          taken.push_back(std::move(bytes.bytes));
        },
        start);
    EXPECT_EQ(made, 50);
    EXPECT_EQ(taken.size(), 50u);
  }
}

// Block 30 fails quickly and block 7 slowly: whatever the thread count, the
// error reported is block 7's, after blocks 0 to 6 and nothing later.
TEST(BlockPipelineTest, ReportsTheLowestFailingBlock) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::int64_t> taken;
    const auto run = [&] {
      RunBlockPipeline(
          100, threads, 2 * static_cast<std::size_t>(threads),
          [](std::int64_t block, int) {
            if (block == 7) {
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              throw std::runtime_error("block 7 failed");
            }
            // `block >= 30` keeps block 0, also a multiple of 30, from failing.
            if (block >= 30 && block % 30 == 0) {
              throw std::runtime_error("block " + std::to_string(block) + " failed");
            }
            return Named(block);
          },
          [&](std::int64_t block, DeflatedBlock&&) { taken.push_back(block); });
    };
    EXPECT_THAT(run, ThrowsMessage<std::runtime_error>(StrEq("block 7 failed")));
    // Blocks 0 to 6 are taken because Take hands blocks over strictly in order and rethrows only
    // when it reaches block 7's slot.
    EXPECT_THAT(taken, ElementsAre(0, 1, 2, 3, 4, 5, 6));
  }
}

// A failing sink stops the workers; the exception arrives unchanged and no
// block is taken after it.
TEST(BlockPipelineTest, AFailingTakeStopsTheWorkers) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::atomic<int> made = 0;
    int takes = 0;
    const auto run = [&] {
      RunBlockPipeline(
          1'000'000, threads, 4,
          [&](std::int64_t block, int) {
            ++made;
            return Named(block);
          },
          [&](std::int64_t block, DeflatedBlock&&) {
            ++takes;
            if (block == 3) throw std::runtime_error("disk full");
          });
    };
    EXPECT_THAT(run, ThrowsMessage<std::runtime_error>(StrEq("disk full")));
    // Blocks 0 to 3 are taken, the last of them throwing, so four takes happen at any thread
    // count.
    EXPECT_EQ(takes, 4);
    // When block 3's take throws, next_take is already 4, so claims stop below 4 plus a window of
    // max(4, threads) slots; the single-thread path makes exactly 4.
    EXPECT_LE(made, 4 + std::max(4, threads));
  }
}

}  // namespace
}  // namespace tabloom
