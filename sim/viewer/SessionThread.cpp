#include "viewer/SessionThread.h"

#include <chrono>

#include "viewer/Linger.h"

namespace halodeck::viewer {

namespace {

// How long a caller watches for its call's end before it sleeps until told.
constexpr std::chrono::microseconds kWatch{2000};

}  // namespace

SessionThread::SessionThread() : thread_([this] { serve(); }) {}

SessionThread::~SessionThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SessionThread::run(const std::function<void()>& call) {
  Task task;
  task.call = &call;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(&task);
  }
  wake_.notify_one();
  const auto until = std::chrono::steady_clock::now() + kWatch;
  // Watching yields the processor at each look, so that on a busy machine it takes
  // no time from the session thread or the browser.
  while (!task.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  if (!task.done.load(std::memory_order_acquire)) {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [&] { return task.done.load(std::memory_order_acquire); });
  }
  if (task.thrown) std::rethrow_exception(task.thrown);
}

void SessionThread::serve() {
  const std::chrono::milliseconds linger = lingerTime();
  for (;;) {
    Task* task = nullptr;
    {
      // Awake for a while after each call (see Linger.h), then asleep until told.
      const auto until = std::chrono::steady_clock::now() + linger;
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stopping_ && tasks_.empty() && std::chrono::steady_clock::now() < until) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
      }
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = tasks_.front();
      tasks_.pop_front();
    }
    try {
      (*task->call)();
    } catch (...) {
      task->thrown = std::current_exception();
    }
    {
      // Set under the lock, so that a caller that has just found it unset and is
      // going to sleep cannot miss the notice.
      const std::lock_guard<std::mutex> lock(mutex_);
      task->done.store(true, std::memory_order_release);
    }
    ended_.notify_all();
  }
}

}  // namespace halodeck::viewer
