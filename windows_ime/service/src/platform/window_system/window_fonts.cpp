// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_fonts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/window_system/gdi_object_counts.h"
#include "platform/window_system/scripted_failures.h"

namespace tavn {
namespace {

// Keeps the process's private font paths and font handles in one mutex-guarded state and measures
// fonts on request. A handle is only a number that leads to a stored description; no font file is
// opened here. Creating and deleting fonts also keeps the GDI object counts in step, while
// font_metrics copies the description and the provider out of the state and measures after the
// lock is released.
struct FontState {
  std::mutex mutex;
  std::vector<std::string> private_paths;
  std::map<std::uint64_t, FontDescription> fonts;
  std::uint64_t last_font = 0;
  FontMetricsProvider provider;
};

FontState& fonts() {
  static FontState* const kept = new FontState;
  return *kept;
}

bool is_readable_file(const std::string& path) {
  struct stat info{};
  // The file type is checked as well, because access alone would accept a directory.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

FontMetrics proportional_metrics(std::int32_t height) {
  // Widened before abs, since the magnitude of the smallest 32-bit height does not fit in 32 bits.
  const std::int64_t h = std::abs(std::int64_t{height});
  const auto ascent = static_cast<std::int32_t>((h * 4 + 2) / 5);  // 0.8·h, halves up
  // Descent is the remainder, so the two parts sum to the height whatever the rounding: height 16
  // gives ascent 66 / 5 = 13, descent 3 and average width 17 / 2 = 8.
  return FontMetrics{static_cast<std::int32_t>(h), ascent, static_cast<std::int32_t>(h) - ascent,
                     static_cast<std::int32_t>((h + 1) / 2)};
}

}  // namespace

bool add_private_font(std::string_view path) {
  std::string file(path);
  if (file.empty() || !is_readable_file(file)) return false;
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  if (std::find(state.private_paths.begin(), state.private_paths.end(), file) == state.private_paths.end()) {
    state.private_paths.push_back(std::move(file));
  }
  return true;
}

bool remove_private_font(std::string_view path) {
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  const auto found = std::find(state.private_paths.begin(), state.private_paths.end(), path);
  if (found == state.private_paths.end()) return false;
  state.private_paths.erase(found);
  return true;
}

std::vector<std::string> private_fonts() {
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  return state.private_paths;
}

FontHandle create_font(std::string_view family, std::int32_t height, std::int32_t weight, bool italic) {
  if (window_system::take_scripted_failure(FailingCall::CreateFont)) return FontHandle{};
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  // Counting up before use keeps 0 free for the null handle, and numbers are not reused, so a
  // deleted handle cannot come to name a newer font.
  const std::uint64_t value = ++state.last_font;
  state.fonts.emplace(value, FontDescription{std::string(family), height, weight, italic});
  window_system::count_gdi_object(window_system::GdiObjectKind::Font, true);
  return FontHandle{value};
}

bool delete_font(FontHandle font) {
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  // Deleting the same handle twice lands here the second time and is counted as a refusal, leaving
  // the live font count alone.
  if (state.fonts.erase(font.value) != 1) {
    window_system::count_refused_gdi_delete();
    return false;
  }
  window_system::count_gdi_object(window_system::GdiObjectKind::Font, false);
  return true;
}

std::optional<FontDescription> font_of(FontHandle font) {
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  const auto found = state.fonts.find(font.value);
  if (found == state.fonts.end()) return std::nullopt;
  return found->second;
}

void set_font_metrics_provider(FontMetricsProvider provider) {
  FontState& state = fonts();
  const std::lock_guard lock(state.mutex);
  state.provider = std::move(provider);
}

std::optional<FontMetrics> font_metrics(FontHandle font) {
  FontDescription description;
  FontMetricsProvider provider;
  {
    FontState& state = fonts();
    const std::lock_guard lock(state.mutex);
    const auto found = state.fonts.find(font.value);
    if (found == state.fonts.end()) return std::nullopt;
    description = found->second;
    // The copies stay valid if another thread deletes the font or replaces the provider while the
    // measuring runs.
    provider = state.provider;
  }
  // Outside the lock: a provider may be slow (it opens font files) or make fonts itself.
  if (provider) return provider(description.family, description.height);
  return proportional_metrics(description.height);
}

}  // namespace tavn
