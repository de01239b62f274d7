// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frames folder, a developer aid: every present of a window becomes a numbered PNG in one
// folder, NNNNNN-<class>.png, with a line in frames.tsv saying where the window stood:
// "seq\tclass\tx\ty\tw\th\talpha\tvisible\n". The folder is the service's --ui-frames DIR, else
// TAVN_UI_FRAMES_DIR; with neither nothing is recorded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/window_image.h"

namespace tavn {

// A copy of what was presented, so that the caller can take it under its lock and record it after.
struct PresentRecord {
  std::string class_name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::uint8_t alpha = 255;  // the window's constant alpha
  bool visible = true;
  WindowImage image;
};

using FramesDiagnostics = std::function<void(std::string_view line)>;

// The recorder behind the functions below; its own instance lets a test give the environment.
class FramesRecorder {
 public:
  // Asked once, at the first present while no folder was set: the folder the environment names.
  using EnvironmentFolder = std::function<std::optional<std::string>()>;
  explicit FramesRecorder(EnvironmentFolder environment_folder);

  // None (or an empty path): nothing is recorded, whatever the environment says.
  void set_folder(std::optional<std::string> folder);
  // Each failure, one line "<path>: <reason>"; none puts them on stderr.
  void set_diagnostics(FramesDiagnostics diagnostics);
  // Whether presents are recorded now: a caller copies a frame only then. It never waits for a
  // frame being written, so a caller may ask under its own lock.
  bool active();
  // Writes the frame and its line, numbered in call order from 1. A frame that cannot be written
  // is reported and its number left unused; the next one is tried as usual.
  void record(const PresentRecord& present);

 private:
  void learn_folder();                                // under the lock
  void take_folder(std::optional<std::string> folder);  // under the lock

  std::mutex mutex_;
  EnvironmentFolder environment_folder_;
  std::atomic<bool> folder_known_ = false;
  std::atomic<bool> recording_ = false;
  std::optional<std::string> folder_;
  FramesDiagnostics diagnostics_;
  std::uint64_t last_sequence_ = 0;
};

// The process's recorder. set_ui_frames_dir, once called, overrides TAVN_UI_FRAMES_DIR; none
// turns recording off, so the service calls it only when --ui-frames is given.
void set_ui_frames_dir(std::optional<std::string> dir);
void set_frames_diagnostics(FramesDiagnostics diagnostics);
bool frames_folder_active();
void record_present(const PresentRecord& present);

// The frame's file name: the number in at least six digits, then the class name with every byte
// outside [A-Za-z0-9_.-] as '_' (cut to 200 bytes, and "_" for "", "." or ".."), so no class
// name reaches outside the folder.
std::string frame_file_name(std::uint64_t sequence, std::string_view class_name);
// The frame's line of frames.tsv, the class name with tabs and newlines as spaces.
std::string frames_index_line(std::uint64_t sequence, const PresentRecord& present);

}  // namespace tavn
