// Runs the viewer's work on its Session on a thread of its own, one call at a time
// in the order they came. The server library's threads have small stacks (100 KB
// in Debian's build), too small for the menu scripts, which may nest as deep as the
// interpreter allows; this one has the stack a program's threads get by default,
// as the thread that loaded the scripts at start did.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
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
  void run(std::function<void()> call);

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace halodeck::viewer
