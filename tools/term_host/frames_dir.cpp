// SPDX-License-Identifier: Apache-2.0
#include "term_host/frames_dir.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

// Prepares the folder that receives recorded frames, builds the arguments naming it, and
// afterwards counts its pictures. Clearing goes by file name alone, so prepare_frames_dir has to
// run before recording starts, or it would remove the new frames as well. Errors of the file
// system come back as Result texts that name the folder or file.
constexpr unsigned kPrivateFolder = 0700;
constexpr std::string_view kFramesIndex = "frames.tsv";
constexpr std::string_view kPictureSuffix = ".png";
constexpr std::size_t kSequenceDigits = 6;

// The recorder's name of a frame: at least six digits, a dash, the class, ".png".
bool is_recorded_frame(std::string_view name) {
  if (!name.ends_with(kPictureSuffix)) return false;
  // The cast is needed because isdigit is undefined for negative values, which bytes above 0x7F
  // can be as char.
  const std::size_t digits =
      std::find_if_not(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) -
      name.begin();
  // "000012-x.png" passes and "12-x.png" does not, so a user's own short-numbered picture stays.
  return digits >= kSequenceDigits && digits < name.size() && name[digits] == '-';
}

std::string folder_error(std::string_view what, const std::filesystem::path& dir, const std::error_code& error) {
  return fmt::format("cannot {} the frames folder {}: {}", what, dir.string(), os_text(error.value()));
}

}  // namespace

Result<void> prepare_frames_dir(const std::filesystem::path& dir) {
  if (auto made = create_dirs(dir, kPrivateFolder); !made) {
    return fail(folder_error("make", dir, std::error_code(made.error(), std::generic_category())));
  }
  std::error_code error;
  // Paths are collected first and removed later, because it is unspecified whether a running
  // directory iterator notices removals. A folder that cannot be read to its end thus loses
  // nothing.
  std::vector<std::filesystem::path> earlier;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == kFramesIndex || is_recorded_frame(name)) earlier.push_back(it->path());
  }
  // Catches a failed open as well as a failed step, since both end the loop with error set.
  if (error) return fail(folder_error("read", dir, error));
  for (const std::filesystem::path& path : earlier) {
    // A false result without an error means the file was already gone, which is fine.
    if (!std::filesystem::remove(path, error) && error) {
      return fail(fmt::format("cannot remove the earlier frame {}: {}", path.string(), os_text(error.value())));
    }
  }
  return {};
}

std::vector<std::string> ui_frames_arguments(const std::filesystem::path& dir) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
  // An absolute path names the same folder whatever directory the service runs in; if it cannot be
  // formed, dir goes out as given.
  return {"--ui-frames", (error ? dir : absolute).string()};
}

Result<std::size_t> count_frame_pictures(const std::filesystem::path& dir) {
  std::error_code error;
  std::size_t pictures = 0;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;  // a picture that cannot be looked at is not counted
    // Any name ending in .png counts, including pictures that prepare_frames_dir left in place.
    if (it->path().filename().string().ends_with(kPictureSuffix) && it->is_regular_file(unreadable)) ++pictures;
  }
  if (error) return fail(folder_error("read", dir, error));
  return pictures;
}

std::string frames_line(const std::string& dir, std::size_t pictures) {
  return fmt::format("frames: {} ({} files)", dir, pictures);
}

}  // namespace tavn
