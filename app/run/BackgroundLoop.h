// BackgroundLoop: one step called over and over on a thread of its own, about
// every millisecond, until the loop's owner is done with it.
//
// Contract: the step runs on the new thread only, one call at a time, from the
// constructor's return until the destructor, which lets the step under way end,
// calls none after it and waits for the thread. Whatever the step shares with
// the owner's thread is the owner's to keep apart; after the destructor returns
// everything the step wrote is visible to the owner. The thread never takes the
// ending signals (EndingSignals). A thread that cannot be had throws
// std::system_error.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class BackgroundLoop {
 public:
  explicit BackgroundLoop(std::function<void()> step);
  ~BackgroundLoop();
  BackgroundLoop(const BackgroundLoop&) = delete;
  BackgroundLoop& operator=(const BackgroundLoop&) = delete;

 private:
  std::atomic<bool> done{false};
  std::thread thread;
};
