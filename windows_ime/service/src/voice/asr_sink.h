// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a speech stream's results go. The stream calls these on its own thread, in this order of
// kinds, and on_finished exactly once, last; implementations take their own locks.
#include <string_view>

namespace tavn {

class AsrSink {
 public:
  virtual ~AsrSink() = default;
  // The running segment's current, unfinished hypothesis.
  virtual void on_partial(std::string_view text) = 0;
  // A finished segment.
  virtual void on_final(std::string_view text) = 0;
  // A text for the user; on_finished follows.
  virtual void on_error(std::string_view text) = 0;
  virtual void on_finished() = 0;
};

}  // namespace tavn
