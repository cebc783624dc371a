#include "xlsx/writer/block_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tabloom {
namespace {

struct Slot {
  std::optional<DeflatedBlock> block;
  std::exception_ptr error;
  bool done = false;
};

// What the workers and the taking thread share. Block k lives in slot
// k % slots.size() from the time a worker claims it until it is taken.
class SharedState {
 public:
  SharedState(std::int64_t count, std::size_t slots) : count_(count), slots_(slots) {}

  // The next block for a worker, or nothing when the work is over.
  std::optional<std::int64_t> Claim() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
      return stopped_ || next_claim_ >= count_ ||
             next_claim_ < next_take_ + static_cast<std::int64_t>(slots_.size());
    });
    if (stopped_ || next_claim_ >= count_) return std::nullopt;
    return next_claim_++;
  }

  void Finish(std::int64_t block, std::optional<DeflatedBlock> bytes, std::exception_ptr error) {
    {
      const std::lock_guard lock(mutex_);
      Slot& slot = SlotOf(block);
      slot.block = std::move(bytes);
      slot.error = error;
      slot.done = true;
      // Later blocks are of no use once one fails; those already started
      // finish, and only lower ones can still fail.
      if (error) count_ = std::min(count_, block + 1);
    }
    ready_.notify_all();
  }

  // Waits for block `block` and frees its slot. Returns its bytes, or
  // rethrows its error.
  DeflatedBlock Take(std::int64_t block) {
    std::unique_lock lock(mutex_);
    Slot& slot = SlotOf(block);
    ready_.wait(lock, [&] { return slot.done; });
    Slot taken = std::move(slot);
    slot = Slot();
    ++next_take_;
    lock.unlock();
    room_.notify_all();
    if (taken.error) std::rethrow_exception(taken.error);
    return std::move(*taken.block);
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    room_.notify_all();
  }

 private:
  Slot& SlotOf(std::int64_t block) {
    return slots_[static_cast<std::size_t>(block) % slots_.size()];
  }

  std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable ready_;
  std::int64_t count_;
  std::int64_t next_claim_ = 0;
  std::int64_t next_take_ = 0;
  bool stopped_ = false;
  std::vector<Slot> slots_;
};

}  // namespace

std::jthread StartSystemThread(std::function<void()> work) { return std::jthread(std::move(work)); }

void RunBlockPipeline(std::int64_t count, int threads, std::size_t max_pending,
                      const MakeBlock& make, const TakeBlock& take, const StartThread& start) {
  const auto make_on_this_thread = [&] {
    for (std::int64_t block = 0; block < count; ++block) take(block, make(block, 0));
  };
  if (threads <= 1) {
    make_on_this_thread();
    return;
  }
  SharedState state(count, std::max(max_pending, static_cast<std::size_t>(threads)));
  std::vector<std::jthread> workers;
  // Stops and joins the workers however this function ends.
  struct Joiner {
    SharedState& state;
    std::vector<std::jthread>& workers;
    ~Joiner() {
      state.Stop();
      workers.clear();
    }
  } joiner{state, workers};
  workers.reserve(static_cast<std::size_t>(threads));
  for (int worker = 0; worker < threads; ++worker) {
    try {
      workers.push_back(start([&state, &make, worker] {
        while (const std::optional<std::int64_t> block = state.Claim()) {
          try {
            state.Finish(*block, make(*block, worker), nullptr);
          } catch (...) {
            state.Finish(*block, std::nullopt, std::current_exception());
          }
        }
      }));
    } catch (const std::system_error&) {
      // Out of threads (EAGAIN): the workers that started share the blocks.
      break;
    }
  }
  if (workers.empty()) {
    make_on_this_thread();
    return;
  }
  for (std::int64_t block = 0; block < count; ++block) take(block, state.Take(block));
}

}  // namespace tabloom
