// SPDX-License-Identifier: Apache-2.0
#pragma once
// Files dragged onto the settings window: whether a drag over a point would be taken (the copy
// cursor, the drop zone's highlight) and what a drop does. The translate page reads its first
// picture or PDF; the offline recognition page's drop zone hands every file to the service's
// batch recognition. Window thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/dropped_files.h"
#include "platform/window_system/window_types.h"
#include "window/settings_drop_target.h"
#include "window/window_state.h"

namespace tavn::settings_window {

inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;

struct DropEvaluation {
  bool taken = false;
  float x = 0.0F;  // client pixels
  float y = 0.0F;
};

// The jobs a drop starts; the window's own starters unless a test puts others in.
struct FileDropJobs {
  std::function<void(SettingsWindowState&, std::string api_base, std::string language, std::filesystem::path)> recognize;
  std::function<void(SettingsWindowState&, std::filesystem::path)> open_document;
  std::function<void(std::vector<std::filesystem::path>, std::uint64_t account_id)> batch_import;
};
FileDropJobs& file_drop_jobs();

// The translate page's extension of a dropped path: after the file name's last dot, ASCII lower
// case; none for a name without a dot, one whose only dot leads it, "..", or a path that is not
// UTF-8.
std::optional<std::string> dropped_file_extension(const std::filesystem::path& path);

// The handle's paths in its order; an entry that copies nothing is skipped.
std::vector<std::filesystem::path> collect_dropped_paths(DropHandle drop);

// WM_DROPFILES: taken when the point lay in the client area; the handle is finished here.
void on_drop_files(WindowHandle window, DropHandle drop);

// Taken only with copy allowed, files dragged, the window enabled, the point convertible, no sheet
// or dialog open, and the point in the drop zone or anywhere on "translate". With the state held
// elsewhere nothing is taken and the highlight is left. effect, when given, gets the answer.
DropEvaluation evaluate_drop(const SettingsDropTarget& target, WindowPoint screen, std::uint32_t allowed_effects,
                             std::uint32_t* effect);

// Switches the drop zone's highlight off (and repaints) unless the state is held.
void clear_drop_highlight(WindowHandle window);

void handle_dropped_files(WindowHandle window, const DropEvaluation& drop, std::vector<std::filesystem::path> paths);

}  // namespace tavn::settings_window
