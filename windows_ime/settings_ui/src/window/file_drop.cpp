// SPDX-License-Identifier: Apache-2.0
#include "window/file_drop.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "control/account_session.h"
#include "ocr/batch_import_paths.h"
#include "platform/window_system/window_geometry.h"
#include "text_catalog/ui_strings.h"
#include "window/account_reload.h"
#include "window/activation.h"
#include "window/job_starters.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/recognize_job_starters.h"
#include "window/settings_wndproc.h"
#include "window/text_fields.h"
#include "window/translate_starters.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Decides whether files dragged over the window are welcome and starts the job for those dropped.
// During a drag, evaluate_drop reports the effect and switches the highlight. After a drop,
// handle_dropped_files goes by the current page: the offline_ai page takes the entire list in its
// zone, the translate page just the first path. The state is held in short scopes that end before
// text fields are created or the window is repainted.
constexpr std::array<std::string_view, 5> kTranslateExtensions = {"png", "jpg", "jpeg", "bmp", "pdf"};
constexpr std::uint8_t kImageMode = 2;

bool in_drop_zone(const SettingsWindowState& state, float x, float y) {
  // The point must be inside the body as well, so a part of the pinned item that lies beyond the
  // body takes no drop.
  return state.layout.body_rect.contains(x, y) && state.layout.pinned_item && state.layout.pinned_item->rect.contains(x, y);
}

bool no_overlay(const SettingsWindowState& state) { return !state.active_sheet && !state.confirm_dialog; }

// Whether the drop is taken and the highlight wanted, from a readable state.
std::pair<bool, bool> drop_answer(const SettingsWindowState& state, float x, float y) {
  if (!no_overlay(state)) return {false, false};
  if (in_drop_zone(state, x, y)) return {true, true};
  // The translate page takes a drop at any point, but shows no highlight for it.
  return {current_page_id(state) == "translate", false};
}

void set_highlight(WindowHandle window, bool on) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  // An unchanged flag returns here, so repeated moves within the same area cause no repaint.
  if (!state || !*state || (*state)->layout.file_drag_over == on) return;
  (*state)->layout.file_drag_over = on;
  // Released first, so that whatever the repaint runs can take the state.
  state.reset();
  repaint_window(window);
}

bool picture_refused_offline(const SettingsWindowState& state) {
  if (!state.settings.offline_mode) return false;
  const auto& snapshot = state.page_data.offline_status;
  // In offline mode a picture needs a snapshot that is both ready and enabled; a missing snapshot
  // refuses it too.
  return !(snapshot && snapshot->state == OfflineState::ready && snapshot->enabled);
}

void drop_on_batch_zone(SettingsWindowState& state, std::vector<std::filesystem::path> paths) {
  // One unsuitable path refuses the entire drop, so no partial import starts.
  if (!std::ranges::all_of(paths, [](const std::filesystem::path& path) { return is_batch_ocr_input(path); })) {
    state.toast_text = localized_text(state_ui_tables(state), "batch_ocr.choose_images");
    return;
  }
  if (const std::optional<std::uint64_t> account = settings_control::load_account_session(kWindowAccountWait)) {
    file_drop_jobs().batch_import(std::move(paths), *account);
    return;
  }
  // Without an account the paths are kept in the state, replacing those kept before, and the login
  // sheet opens instead of an import.
  state.pending_batch_ocr_files = std::move(paths);
  open_sheet(state, settings_model::SheetKind::Login);
}

void drop_on_translate(WindowHandle window, const std::filesystem::path& path) {
  const std::optional<std::string> extension = dropped_file_extension(path);
  if (!extension || std::ranges::find(kTranslateExtensions, *extension) == kTranslateExtensions.end()) return;
  std::optional<StateBorrow> borrow;
  borrow.emplace(window_state_cell().borrow("handle_dropped_files"));
  SettingsWindowState* state = borrow->get();
  // The caller has released its own borrow by now, so the page and the dialog are checked under
  // this one.
  if (state == nullptr || current_page_id(*state) != "translate" || state->confirm_dialog) return;
  const bool pdf = *extension == "pdf";
  // Only pictures depend on the offline status; a PDF goes on to open_document regardless.
  if (!pdf && picture_refused_offline(*state)) return;
  cancel_press_and_hold(*state);
  // The mode is held both in the page data and as an option choice; setting the two together keeps
  // them in agreement.
  state->page_data.translate_mode = kImageMode;
  state->option_choices["ux.opt.translate_mode"] = kImageMode;
  if (pdf) {
    file_drop_jobs().open_document(*state, path);
  } else {
    file_drop_jobs().recognize(*state, state->settings.api_base_url, current_effective_source(*state), path);
  }
  borrow.reset();
  create_text_fields(window);
  repaint_window(window);
}

}  // namespace

FileDropJobs& file_drop_jobs() {
  // One table for the whole program, handed out by reference: replacing a member changes what
  // later drops start. The starters are listed in the order of the struct's members.
  static FileDropJobs jobs{start_ocr_job, start_document_open_job, start_batch_ocr_import_job};
  return jobs;
}

std::vector<std::filesystem::path> collect_dropped_paths(DropHandle drop) {
  std::vector<std::filesystem::path> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  const std::uint32_t count = drag_query_file(drop, 0xFFFFFFFFU, nullptr, 0);
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::uint32_t length = drag_query_file(drop, index, nullptr, 0);
    // The length leaves out the terminating null, so one byte is added for it. A path of 9 bytes
    // gets a buffer of 10, and the resize to the 9 copied removes the null again.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const std::uint32_t copied = drag_query_file(drop, index, buffer.data(), length + 1);
    if (copied == 0) continue;
    buffer.resize(copied);
    paths.emplace_back(std::move(buffer));
  }
  return paths;
}

void on_drop_files(WindowHandle window, DropHandle drop) {
  WindowPoint point;
  const bool in_client = drag_query_point(drop, &point);
  std::vector<std::filesystem::path> paths = collect_dropped_paths(drop);
  // The point and the paths are read before this call, since the handle must not be used once it
  // is finished.
  drag_finish(drop);
  handle_dropped_files(window, {in_client, static_cast<float>(point.x), static_cast<float>(point.y)}, std::move(paths));
}

std::optional<std::string> dropped_file_extension(const std::filesystem::path& path) {
  std::optional<std::string> extension = file_name_extension(path);
  if (!extension) return std::nullopt;
  // Lower-casing ASCII letters lets "JPG" match the "jpg" in kTranslateExtensions.
  std::ranges::transform(*extension, extension->begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

DropEvaluation evaluate_drop(const SettingsDropTarget& target, WindowPoint screen, std::uint32_t allowed_effects,
                             std::uint32_t* effect) {
  if (effect == nullptr) return {};
  DropEvaluation drop;
  bool highlight = false;
  // Stays empty unless copying is allowed, the drag has files and the window is enabled; the drop
  // is then refused and the highlight cleared.
  const std::optional<WindowPoint> client =
      (allowed_effects & kDropEffectCopy) != 0 && target.has_files() && is_window_enabled(target.window())
          ? screen_to_client(target.window(), screen)
          : std::nullopt;
  {
    std::optional<SharedStateView> state = window_state_cell().try_shared();
    // When the state cannot be shared just now, the drag is refused and the highlight stays as it
    // was.
    if (!state) {
      *effect = kDropEffectNone;
      return {};
    }
    if (client && *state) {
      drop.x = static_cast<float>(client->x);
      drop.y = static_cast<float>(client->y);
      std::tie(drop.taken, highlight) = drop_answer(*state->get(), drop.x, drop.y);
    }
  }
  // set_highlight needs the state exclusively, so the shared view's scope has to close first.
  set_highlight(target.window(), highlight);
  *effect = drop.taken ? kDropEffectCopy : kDropEffectNone;
  return drop;
}

void clear_drop_highlight(WindowHandle window) { set_highlight(window, false); }

void handle_dropped_files(WindowHandle window, const DropEvaluation& drop, std::vector<std::filesystem::path> paths) {
  if (!is_window_enabled(window)) return;
  {
    std::optional<StateBorrow> borrow;
    borrow.emplace(window_state_cell().borrow("handle_dropped_files"));
    SettingsWindowState* state = borrow->get();
    if (state == nullptr) return;
    if (current_page_id(*state) == "offline_ai") {
      // From on_drop_files, taken says only that the point was in the client area, so the zone and
      // the overlays are tested here.
      if (drop.taken && in_drop_zone(*state, drop.x, drop.y) && no_overlay(*state) && !paths.empty()) {
        drop_on_batch_zone(*state, std::move(paths));
      }
      // Runs for a refused drop as well, so the fields and the frame are brought up to date either
      // way.
      borrow.reset();
      create_text_fields(window);
      repaint_window(window);
      return;
    }
  }
  if (!paths.empty()) drop_on_translate(window, paths.front());
}

}  // namespace tavn::settings_window
