// SIGTERM and SIGINT (Ctrl-C) for a program that serves until it is stopped: the
// signals are taken on a thread of their own, which asks the server to stop and
// ends the process itself if the stop has not finished within a second, whatever
// the server's clients are doing.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace halodeck::tools {

class StopSignals {
 public:
  // Blocks the two signals in this thread, so that every thread started after it
  // leaves them to the waiting thread. Make it before any other thread starts.
  StopSignals();
  // Ends the waiting thread and unblocks the signals.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // What a signal does; a signal that came before is acted on now.
  void setStop(std::function<void()> stop);

  // How long a stop may take before the process ends without it.
  static constexpr int kGraceMilliseconds = 800;

 private:
  void wait();

  std::mutex mutex_;
  std::condition_variable finished_;
  std::function<void()> stop_;
  bool signalled_ = false;
  bool done_ = false;
  std::thread waiter_;
};

}  // namespace halodeck::tools
