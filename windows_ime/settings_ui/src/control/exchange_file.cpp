// SPDX-License-Identifier: Apache-2.0
#include "control/exchange_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "dirs/client_temp_files.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;

// A name left by an earlier process with the same id is passed over; this many tries are plenty.
constexpr int kNameAttempts = 16;

// Atomic because jobs on different threads draw names from it; fetch_add returns the old value, so
// the first name ends in 0.
std::atomic<std::uint64_t> g_exchange_counter{0};

std::uint64_t milliseconds_since_1970() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before 1970 gives a negative count, which the cast would turn into a huge number.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

fs::path temp_data_file_path(std::string_view prefix, std::string_view extension) {
  std::string name(prefix);
  // The extension comes without its dot: "pic" and "png" in process 412 at 5000 ms give
  // pic-412-5000-0.png.
  name += '-' + std::to_string(current_process_id()) + '-' + std::to_string(milliseconds_since_1970()) + '-' +
          std::to_string(g_exchange_counter.fetch_add(1)) + '.';
  name += extension;
  return client_temp_dir() / name;
}

Result<fs::path> write_exchange_file(std::string_view prefix, std::string_view extension,
                                     std::span<const std::uint8_t> bytes) {
  std::error_code ignored;
  // A failure here is not reported on its own; it shows when the file cannot be opened.
  fs::create_directories(client_temp_dir(), ignored);
  // Starting with EEXIST lets the loop begin. Only a taken name leads to another try; a different
  // error ends the loop and its text is returned.
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    fs::path path = temp_data_file_path(prefix, extension);
    std::expected<UniqueFd, int> file = open_file(
        path, FileOpen{.access = FileAccess::Write, .creation = FileCreation::CreateNew, .permissions = 0600,
                       .follow_links = false});
    if (!file) {
      error = file.error();
      continue;
    }
    Result<void> written = write_all(file->get(), bytes);
    // Closing can report a write error too, so the path is returned only after it succeeds.
    if (written) written = close_file(std::move(*file));
    if (!written) {
      // Removes the partly written file, since the caller gets no path to remove it by.
      remove_exchange_file(path);
      return fail(std::move(written.error()));
    }
    return path;
  }
  return fail(os_text(error));
}

void remove_exchange_file(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace tavn::settings_control
