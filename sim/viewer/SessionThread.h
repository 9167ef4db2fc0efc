// Runs the viewer's work on its Session on a thread of its own, one call at a time
// in the order they came. The server library's threads have small stacks (100 KB
// in Debian's build), too small for the menu scripts, which may nest as deep as the
// interpreter allows; this one has the stack a program's threads get by default,
// as the thread that loaded the scripts at start did.
//
// A call is handed over without a copy or an allocation: it waits on the caller's
// stack while the thread runs it. The caller watches for its end for a short while
// before it sleeps (a call to the Session takes a fraction of a millisecond),
// yielding the processor at each look, so that it goes on as soon as the answer is
// there, not when the scheduler wakes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace halodeck::viewer {

class SessionThread {
 public:
  SessionThread();
  ~SessionThread();  // after the calls waiting have run
  SessionThread(const SessionThread&) = delete;
  SessionThread& operator=(const SessionThread&) = delete;

  // Runs `call` on the thread and waits for it to end; what it throws is thrown
  // here. Any thread but this one may call.
  void run(const std::function<void()>& call);

 private:
  struct Task {
    const std::function<void()>* call = nullptr;
    std::exception_ptr thrown;
    std::atomic<bool> done{false};
  };

  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;   // the thread: a task has come, or the stop
  std::condition_variable ended_;  // the callers: a task has ended
  std::deque<Task*> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace halodeck::viewer
