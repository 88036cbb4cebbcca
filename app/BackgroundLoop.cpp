// BackgroundLoop: the thread, its pause between steps, and the join.
#include "BackgroundLoop.h"

#include <chrono>
#include <utility>

BackgroundLoop::BackgroundLoop(std::function<void()> step)
    : thread([this, step = std::move(step)] {
        while (!done.load(std::memory_order_acquire)) {
          step();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }) {}

BackgroundLoop::~BackgroundLoop() {
  done.store(true, std::memory_order_release);
  thread.join();
}
