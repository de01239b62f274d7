// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/frames_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <system_error>
#include <utility>

#include "platform/window_system/frame_png.h"

namespace tavn {
namespace {

constexpr std::size_t kLongestClassInName = 200;  // with the number and ".png", within NAME_MAX

std::string os_error_text(int error) {
  return std::generic_category().message(error) + " (os error " + std::to_string(error) + ")";
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder and any missing parents, each made 0700: the frames show what the user types.
std::expected<void, std::string> ensure_folder(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return {};
    return std::unexpected(folder + ": is there and is not a folder");
  }
  if (errno != ENOENT) return std::unexpected(folder + ": " + os_error_text(errno));
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return std::unexpected(part + ": " + os_error_text(errno));
    }
    if (slash == std::string::npos) break;
  }
  if (!is_folder(folder)) return std::unexpected(folder + ": is there and is not a folder");
  return {};
}

std::expected<void, std::string> append_line(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(path + ": " + os_error_text(errno));
  std::size_t done = 0;
  int failure = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) return std::unexpected(path + ": " + os_error_text(failure));
  return {};
}

std::expected<void, std::string> write_frame(const std::string& folder, std::uint64_t sequence,
                                             const PresentRecord& present) {
  if (auto ready = ensure_folder(folder); !ready) return ready;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  if (auto written = write_window_image_png(present.image, prefix + frame_file_name(sequence, present.class_name));
      !written) {
    return written;
  }
  return append_line(prefix + "frames.tsv", frames_index_line(sequence, present));
}

void write_to_stderr(std::string_view line) {
  std::string text = "tavn ui frames: ";
  text.append(line);
  text.push_back('\n');
  // One write, so that lines of two threads never interleave.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

std::string sequence_text(std::uint64_t sequence) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(sequence));
  return digits;
}

bool kept_in_file_name(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '_' || byte == '.' || byte == '-';
}

std::optional<std::string> without_empty(std::optional<std::string> folder) {
  if (folder && folder->empty()) return std::nullopt;
  return folder;
}

FramesRecorder& process_recorder() {
  static FramesRecorder recorder([]() -> std::optional<std::string> {
    const char* folder = std::getenv("TAVN_UI_FRAMES_DIR");
    if (folder == nullptr) return std::nullopt;
    return std::string(folder);
  });
  return recorder;
}

}  // namespace

FramesRecorder::FramesRecorder(EnvironmentFolder environment_folder)
    : environment_folder_(std::move(environment_folder)) {}

void FramesRecorder::set_folder(std::optional<std::string> folder) {
  std::lock_guard lock(mutex_);
  take_folder(std::move(folder));
}

void FramesRecorder::set_diagnostics(FramesDiagnostics diagnostics) {
  std::lock_guard lock(mutex_);
  diagnostics_ = std::move(diagnostics);
}

void FramesRecorder::take_folder(std::optional<std::string> folder) {
  folder_ = without_empty(std::move(folder));
  recording_ = folder_.has_value();
  folder_known_ = true;
}

void FramesRecorder::learn_folder() {
  if (!folder_known_) take_folder(environment_folder_ ? environment_folder_() : std::nullopt);
}

bool FramesRecorder::active() {
  if (!folder_known_) {
    std::lock_guard lock(mutex_);
    learn_folder();
  }
  return recording_;
}

void FramesRecorder::record(const PresentRecord& present) {
  std::string failure;
  FramesDiagnostics report;
  {
    std::lock_guard lock(mutex_);
    learn_folder();
    if (!folder_) return;
    auto written = write_frame(*folder_, ++last_sequence_, present);
    if (written) return;
    failure = std::move(written.error());
    report = diagnostics_;
  }
  // Outside the lock: a diagnostics sink may itself present a window.
  if (report) {
    report(failure);
  } else {
    write_to_stderr(failure);
  }
}

void set_ui_frames_dir(std::optional<std::string> dir) { process_recorder().set_folder(std::move(dir)); }

void set_frames_diagnostics(FramesDiagnostics diagnostics) {
  process_recorder().set_diagnostics(std::move(diagnostics));
}

bool frames_folder_active() { return process_recorder().active(); }

void record_present(const PresentRecord& present) { process_recorder().record(present); }

std::string frame_file_name(std::uint64_t sequence, std::string_view class_name) {
  std::string name = sequence_text(sequence) + "-";
  const std::string_view kept = class_name.substr(0, kLongestClassInName);
  if (kept.empty() || kept == "." || kept == "..") {
    name += '_';
  } else {
    for (const char byte : kept) name += kept_in_file_name(static_cast<unsigned char>(byte)) ? byte : '_';
  }
  return name + ".png";
}

std::string frames_index_line(std::uint64_t sequence, const PresentRecord& present) {
  std::string line = sequence_text(sequence) + "\t";
  for (const char byte : present.class_name) line += (byte == '\t' || byte == '\n') ? ' ' : byte;
  for (const std::int32_t value : {present.x, present.y, present.w, present.h}) {
    line += "\t" + std::to_string(value);
  }
  line += "\t" + std::to_string(present.alpha) + "\t" + (present.visible ? "1" : "0") + "\n";
  return line;
}

}  // namespace tavn
