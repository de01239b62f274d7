// SPDX-License-Identifier: Apache-2.0
#pragma once
// Preview threads in tests. A rendering thread holds the batch handle and writes to the store's
// log, which belongs to the test: it must not outlive the test. Held: no thread runs, the test
// hands in answers itself. Joined: threads run as the window starts them and are joined when the
// guard goes, so declare it after everything the threads reach.
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ui/batch_ocr/preview_thread.h"

namespace tavn::testdata {

class HeldPreviewThreads {
 public:
  HeldPreviewThreads() : saved_(std::exchange(preview_thread_start(), [](std::function<void()>) { return true; })) {}
  ~HeldPreviewThreads() { preview_thread_start() = saved_; }
  HeldPreviewThreads(const HeldPreviewThreads&) = delete;
  HeldPreviewThreads& operator=(const HeldPreviewThreads&) = delete;

 private:
  DetachedThreadStart saved_;
};

class JoinedPreviewThreads {
 public:
  JoinedPreviewThreads() : saved_(std::exchange(preview_thread_start(), start)) {}
  ~JoinedPreviewThreads() {
    preview_thread_start() = saved_;
    std::vector<std::thread> running;
    {
      const std::lock_guard guard(mutex());
      running.swap(threads());
    }
    for (std::thread& thread : running) thread.join();
  }
  JoinedPreviewThreads(const JoinedPreviewThreads&) = delete;
  JoinedPreviewThreads& operator=(const JoinedPreviewThreads&) = delete;

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::thread>& threads() {
    static std::vector<std::thread> started;
    return started;
  }
  static bool start(std::function<void()> body) {
    const std::lock_guard guard(mutex());
    threads().emplace_back(std::move(body));
    return true;
  }

  DetachedThreadStart saved_;
};

}  // namespace tavn::testdata
