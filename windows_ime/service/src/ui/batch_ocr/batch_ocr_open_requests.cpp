// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_open_requests.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "ocr/batch/batch_state.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"
#include "store/account_state.h"
#include "ui/batch_ocr/batch_ocr_command_operations.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn {
namespace {

// Empties the window's request queue: each request raises the window, loads the job list,
// refreshes and lays out the contents, and then has its files imported if it names an account.
// Showing comes first, so a refused import has a visible window for its toast and the row count is
// taken from a refreshed view.
constexpr std::string_view kSignedOutToast = "offline.st.signed_out";
constexpr std::string_view kBusyToast = "batch_ocr.recognizing";

// Focus outside the window, or on a hidden or disabled child, does not count, and show_for_request
// then chooses anew.
bool focus_usable(const BatchOcrWindow& window) {
  const std::optional<WindowHandle> focus = get_focus();
  return focus && is_child(window.hwnd, *focus) && is_window_visible(*focus) && is_window_enabled(*focus);
}

std::uint64_t focus_target(const BatchOcrWindow& window) {
  // An open card comes before the job's own controls, and its cancel button is the one chosen.
  if (window.overlay != BatchOverlay::None) return kBatchOverlayCancelId;
  if (window.view.rows.empty() && !window.view.running) return kBatchChooseImagesId;
  const std::optional<WindowHandle> start = batch_ocr_child(window, kBatchStartId);
  // A missing or disabled start button cannot take the focus, so the page list does.
  return start && is_window_enabled(*start) ? kBatchStartId : kBatchPageListId;
}

void show_for_request(BatchOcrWindow& window) {
  (void)show_window(window.hwnd, kSwShowNormal);
  (void)set_foreground_window(window.hwnd);
  if (window.batch) (void)load_job_list(*window.batch);
  (void)set_timer(window.hwnd, kBatchRefreshTimer, kBatchRefreshIntervalMs);
  refresh_batch_ocr_window(window);
  // Follows the refresh because the layout reads the view's rows and running state.
  layout_batch_ocr_window(window);
  if (focus_usable(window)) return;
  if (const std::optional<WindowHandle> target = batch_ocr_child(window, focus_target(window)))
    (void)set_focus(*target);
}

// A request's files go into the job only for the signed-in account and while no
// card is up; otherwise the message line says why they were dropped.
void add_request_files(BatchOcrWindow& window, BatchOcrOpenRequest& request) {
  const std::optional<AccountIdentity> current =
      window.context ? current_account_identity(*window.context) : std::nullopt;
  // request.account is set here, as take_open_requests tests it before the call. Being signed out
  // counts as a mismatch.
  if (!current || *current != *request.account) {
    show_toast(window, kSignedOutToast);
    return;
  }
  if (window.overlay != BatchOverlay::None) {
    show_toast(window, kBusyToast);
    return;
  }
  if (!window.batch) return;
  // The first added page is selected once the list shows it.
  const std::uint64_t rows = window.view.rows.size();
  const Result<void> added = batch_ocr_command_operations().import_paths(window.batch, std::move(request.files));
  if (!added) {
    show_toast(window, added.error());
    return;
  }
  // Rows count from 0, so the old row count is the index of the first added page: with 4 rows
  // before, that is 4.
  window.pending_selection = rows;
  refresh_batch_ocr_window(window);
}

}  // namespace

void take_open_requests(BatchOcrWindow& window) {
  // Requests that arrive while one is being handled are taken in the same pass; the first empty
  // read ends it.
  while (window.requests) {
    std::optional<BatchOcrOpenRequest> request = window.requests->try_receive();
    if (!request) return;
    show_for_request(window);
    if (request->account) add_request_files(window, *request);
  }
}

}  // namespace tavn
