// BackgroundLoop: the thread, its pause between steps, and the join.
#include "BackgroundLoop.h"

#include <chrono>
#include <utility>

#include "EndingSignals.h"

BackgroundLoop::BackgroundLoop(std::function<void()> step) {
  // The thread starts with the ending signals held off and keeps them so: the
  // handler then runs on the owner's thread, which holds them off while it
  // changes what the handler reads.
  const HeldSignals held;
  thread = std::thread([this, step = std::move(step)] {
    while (!done.load(std::memory_order_acquire)) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

BackgroundLoop::~BackgroundLoop() {
  done.store(true, std::memory_order_release);
  thread.join();
}
