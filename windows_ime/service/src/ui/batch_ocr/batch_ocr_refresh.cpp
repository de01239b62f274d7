// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_refresh.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "store/settings_store.h"
#include "text_catalog/current_ui_text.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_brushes.h"
#include "ui/batch_ocr/batch_ocr_control_states.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_overlay.h"
#include "ui/batch_ocr/batch_ocr_preview_arrival.h"
#include "ui/batch_ocr/batch_ocr_snapshot.h"
#include "ui/batch_ocr/page_selection.h"
#include "ui/window_text.h"

namespace tavn {
namespace {

// Rebuilds the view from the batch state at each refresh and brings the controls in line with it,
// laying out again only when a step reports a change or a layout input differs. The new view and
// the check of the card come first, then the arrived preview and the message's expiry, then
// captions, brushes and rows, and last the control states and visibility. Row changes are found
// against painted_rows, which the window's record carries from one refresh to the next. A message
// from show_toast is laid out at once and ended by a later refresh.
constexpr auto kToastLife = std::chrono::seconds(4);
// How long an action put off for a sign-in stays valid: ten minutes by the window's clock.
constexpr auto kSignInPutOff = std::chrono::seconds(600);

// What the layout depends on besides the rows, the brushes and the main button's caption.
struct LayoutInputs {
  std::uint64_t done_count = 0;
  std::string notice_text;
  std::string language_code;
  bool model_ready = false;
  std::uint64_t included_count = 0;
  friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
};

LayoutInputs layout_inputs(const BatchOcrView& view) {
  return {view.done_count, view.notice_text, view.language_code, view.model_ready, included_count(view)};
}

void invalidate_child(const BatchOcrWindow& window, std::uint64_t id) {
  if (const auto child = batch_ocr_child(window, id)) (void)invalidate_rect(*child, std::nullopt, false);
}

// True only in the refresh that ends the message, so its line is laid out away once. A clock
// exactly at the deadline counts as expired.
bool toast_expired(BatchOcrWindow& window) {
  if (!window.toast || window.clock() < window.toast->deadline) return false;
  window.toast.reset();
  return true;
}

std::vector<BatchPaintedRow> painted_rows_of(const BatchOcrView& view) {
  std::vector<BatchPaintedRow> rows;
  rows.reserve(view.rows.size());
  for (const BatchOcrViewRow& row : view.rows) rows.push_back({row.label, row.status_text, row.included, row.state_key});
  return rows;
}

// True when the rows differed from those painted last.
bool follow_rows(BatchOcrWindow& window) {
  // Compared in place: an idle refresh of a long job builds no copy of its rows.
  const std::vector<BatchOcrViewRow>& rows = window.view.rows;
  // Ranges of different length are unequal too, so an added or removed row counts as a change.
  const bool same = std::ranges::equal(rows, window.painted_rows, [](const BatchOcrViewRow& row, const BatchPaintedRow& painted) {
    return row.label == painted.label && row.status_text == painted.status_text && row.included == painted.included &&
           row.state_key == painted.state_key;
  });
  if (same) return false;
  window.painted_rows = painted_rows_of(window.view);
  const std::uint64_t count = rows.size();
  std::uint64_t index = 0;
  // A pending selection may name a page that is not there yet: index 5 waits through 5 rows and is
  // taken once there are 6. It then also turns the window to the preview tab.
  if (window.pending_selection && *window.pending_selection < count) {
    index = *window.pending_selection;
    window.pending_selection.reset();
    window.result_tab = kBatchPreviewTab;
    invalidate_child(window, kBatchPreviewTabId);
    invalidate_child(window, kBatchResultTabId);
  } else if (window.selection) {
    index = *window.selection;  // dropped by select_row when it fell off the end
  }
  // Called for an empty list as well, with false, so that the selection follows the rows away.
  select_row(window, count > 0, index);
  invalidate_child(window, kBatchPageListId);
  return true;
}

// Drops the put-off action once it is used or too old. Signed in after 600 seconds it is dropped
// without a message; still signed out within that time it stays for the next refresh.
void run_put_off_sign_in(BatchOcrWindow& window, bool signed_in) {
  if (!window.pending_sign_in_action) return;
  const bool in_time = window.clock() - *window.pending_sign_in_action <= kSignInPutOff;
  if (signed_in) {
    window.pending_sign_in_action.reset();
    // Posted, not called, so the action runs from the message loop and not in the middle of this
    // refresh.
    if (in_time) (void)post_message(window.hwnd, kBatchSignedInMessage, 0, 0);
  } else if (!in_time) {
    window.pending_sign_in_action.reset();
  }
}

}  // namespace

void refresh_batch_ocr_window(BatchOcrWindow& window) {
  if (!window.context || !window.batch) return;
  // Must be read before the view is replaced, or the comparison at the end would find no
  // difference.
  const LayoutInputs before = layout_inputs(window.view);
  window.view = build_batch_ocr_view(*window.batch);

  const BatchIdentity current = current_batch_identity(*window.context);
  const bool signed_in = current.account.has_value();
  // The card cannot outlive a sign-out or a change of account or server.
  if (window.overlay != BatchOverlay::None && window.overlay_account && *window.overlay_account != current) {
    window.overlay = BatchOverlay::None;
  }

  take_arrived_preview(window);
  bool relayout = toast_expired(window);

  const std::shared_ptr<const Settings> settings = current_settings(*window.context);
  const UiTables tables = ui_string_tables(settings->ui_language);
  apply_batch_ocr_captions(window, tables);
  // The |= operator does not short-circuit, so each step runs even when a layout is already due.
  relayout |= renew_batch_ocr_brushes(window, *settings);
  relayout |= follow_rows(window);
  // After follow_rows, so that the last rows of a run that has just ended can still take the
  // pending selection.
  if (!window.view.running) window.pending_selection.reset();

  relayout |= apply_batch_ocr_control_states(window, tables, signed_in);
  run_put_off_sign_in(window, signed_in);
  apply_batch_ocr_row_visibility(window);
  apply_overlay(window);

  // Both come after follow_rows, which may have changed the selection and the tab.
  update_result_text(window);
  request_preview(window);
  if (relayout || layout_inputs(window.view) != before) layout_batch_ocr_window(window);
}

void show_toast(BatchOcrWindow& window, std::string_view key_or_text) {
  std::string text = window.context ? current_ui_text(*window.context, key_or_text) : std::string(key_or_text);
  // Replaces a message still showing and starts its 4 seconds anew.
  window.toast = BatchToast{std::move(text), window.clock() + kToastLife};
  // The line is filled and shown here, without waiting for the next refresh.
  if (const auto line = batch_ocr_child(window, kBatchMessageLineId)) {
    (void)set_window_text_if_changed(*line, window.toast->text);
    (void)show_window(*line, kSwShowNa);
  }
  layout_batch_ocr_window(window);
}

}  // namespace tavn
