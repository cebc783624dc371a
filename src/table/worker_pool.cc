#include "table/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace tabloom {

WorkerPool::WorkerPool(int threads) {
  if (threads <= 1) return;
  workers_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer workers only make the run slower, never different.
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Enqueue(std::function<void()> job) {
  if (workers_.empty()) {
    job();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::Work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs submitted before the pool stops still run: their futures wait.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void WorkerPool::ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  // Calls claim indexes in increasing order, so every index below a
  // failing one has been claimed and runs to its end.
  struct Shared {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::size_t first_failure = 0;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<Shared>();
  const auto run = [shared, count, &task] {
    while (true) {
      const std::size_t i = shared->next.fetch_add(1);
      if (i >= count) return;
      // Indexes above a failure would not change the outcome.
      if (shared->failed.load()) {
        const std::lock_guard lock(shared->mutex);
        if (i > shared->first_failure) return;
      }
      try {
        task(i);
      } catch (...) {
        const std::lock_guard lock(shared->mutex);
        if (!shared->error || i < shared->first_failure) {
          shared->error = std::current_exception();
          shared->first_failure = i;
        }
        shared->failed.store(true);
      }
    }
  };
  const std::size_t helpers = std::min(workers_.size(), count - 1);
  std::vector<std::future<void>> helping;
  helping.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) helping.push_back(Submit(run));
  run();
  for (std::future<void>& helper : helping) helper.get();
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace tabloom
