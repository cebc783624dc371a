// A fixed set of worker threads that a run starts once and hands work to:
// the pieces of a worksheet being read and the columns being profiled. The
// number of threads never depends on the amount of work.
#ifndef TABLOOM_TABLE_WORKER_POOL_H_
#define TABLOOM_TABLE_WORKER_POOL_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tabloom {

class WorkerPool {
 public:
  /// Starts up to `threads` workers. When the system refuses to start more
  /// threads, the pool keeps those it has; with none (or `threads` <= 1),
  /// every task runs on the thread that submits it.
  explicit WorkerPool(int threads);
  /// Waits for the tasks already submitted, then stops the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// The number of workers that run (0 when tasks run on the caller).
  int workers() const { return static_cast<int>(workers_.size()); }

  /// Runs `task` on a worker, in the order submitted; the future holds its
  /// result or its exception. Without workers the task runs here, at once.
  template <typename Task>
  std::future<std::invoke_result_t<Task&>> Submit(Task task) {
    using Result = std::invoke_result_t<Task&>;
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = packaged->get_future();
    Enqueue([packaged] { (*packaged)(); });
    return result;
  }

  /// Calls `task(i)` for every i in [0, count), on the workers and the
  /// calling thread together, and returns when all calls have ended. When
  /// calls throw, the exception of the lowest failing i is rethrown, so the
  /// error does not depend on the number of threads.
  void ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void Enqueue(std::function<void()> job);
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_WORKER_POOL_H_
