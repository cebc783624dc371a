// Makes numbered blocks on worker threads and hands them over on the calling
// thread in block order, with a bound on how many are in flight, so the
// result and the memory used do not depend on the number of threads.
#ifndef TABLOOM_XLSX_BLOCK_PIPELINE_H_
#define TABLOOM_XLSX_BLOCK_PIPELINE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "xlsx/package/deflate_block.h"

namespace tabloom {

/// Makes block `block` on worker `worker` (0 <= worker < the thread count);
/// calls for one worker never overlap, so the worker index can pick scratch
/// space that is reused block after block.
using MakeBlock = std::function<DeflatedBlock(std::int64_t block, int worker)>;

/// Receives block `block` on the calling thread.
using TakeBlock = std::function<void(std::int64_t block, DeflatedBlock&& bytes)>;

/// Starts a thread running `work`. Throws `std::system_error` when the
/// system has no thread to give.
using StartThread = std::function<std::jthread(std::function<void()> work)>;

/// A new `std::jthread`.
std::jthread StartSystemThread(std::function<void()> work);

/// Makes blocks 0 to `count` - 1 with `make` on `threads` workers and passes
/// each to `take` in increasing order. At most `max_pending` blocks (at least
/// `threads`) are being made or waiting to be taken at any time. One thread
/// makes and takes the blocks itself, without starting a thread.
///
/// When `make` throws, blocks after the failing one are no longer started;
/// the blocks before it are taken and then the exception of the lowest
/// failing block is rethrown, so the error is the same at any thread count.
/// When `take` throws, the workers stop and the exception passes through.
///
/// Workers are started with `start`; when the system gives fewer threads
/// than asked, the blocks are made on those that started, or on the calling
/// thread when none did. The bytes do not change.
/// REQUIRES: count >= 0, threads >= 1.
void RunBlockPipeline(std::int64_t count, int threads, std::size_t max_pending,
                      const MakeBlock& make, const TakeBlock& take,
                      const StartThread& start = StartSystemThread);

}  // namespace tabloom

#endif  // TABLOOM_XLSX_BLOCK_PIPELINE_H_
