#include "StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace halodeck::tools {

namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  waiter_ = std::thread([this] { wait(); });
}

StopSignals::~StopSignals() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  // Wakes the waiting thread if it still waits for a signal.
  pthread_kill(waiter_.native_handle(), SIGTERM);
  waiter_.join();
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StopSignals::setStop(std::function<void()> stop) {
  std::function<void()> now;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = std::move(stop);
    if (signalled_) now = stop_;
  }
  if (now) now();
}

void StopSignals::wait() {
  const sigset_t set = stopSignals();
  int signal = 0;
  sigwait(&set, &signal);
  std::function<void()> stop;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_) return;
    signalled_ = true;
    stop = stop_;
  }
  if (stop) stop();
  std::unique_lock<std::mutex> lock(mutex_);
  if (!finished_.wait_for(lock, std::chrono::milliseconds(kGraceMilliseconds),
                          [this] { return done_; })) {
    // The stop waits on a client (a connection the server library will not give
    // up): the process ends without it.
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace halodeck::tools
