// SPDX-License-Identifier: Apache-2.0
#pragma once
// A screen for the capture jobs' tests: the user's selection and the copy of its pixels are
// scripted, and the regions the job asked to copy are kept.
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ocr/session_capture.h"

namespace tavn::settings_control::testing {

class ScriptedScreen final : public ScreenOcr {
 public:
  // none: the user cancels the selection.
  ScriptedScreen(std::optional<CaptureRegion> selection, std::expected<std::vector<std::uint8_t>, std::string> copy)
      : selection_(selection), copy_(std::move(copy)) {}

  std::optional<CaptureRegion> select_region(std::function<bool()>) override {
    if (while_selecting) while_selecting();
    std::lock_guard lock(mutex_);
    ++selections_;
    return selection_;
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion& region) override {
    std::lock_guard lock(mutex_);
    copied_.push_back(region);
    return copy_;
  }

  int selections() {
    std::lock_guard lock(mutex_);
    return selections_;
  }
  std::vector<CaptureRegion> copied() {
    std::lock_guard lock(mutex_);
    return copied_;
  }

 // Runs on the job's thread while the user would be selecting.
  std::function<void()> while_selecting;

 private:
  std::mutex mutex_;
  std::optional<CaptureRegion> selection_;
  std::expected<std::vector<std::uint8_t>, std::string> copy_;
  int selections_ = 0;
  std::vector<CaptureRegion> copied_;
};

}  // namespace tavn::settings_control::testing
