// SPDX-License-Identifier: Apache-2.0
// The text-field entries of the window state kept in step with the layout, the edits' texts taken
// into the state, and the end of a sheet. Every call that reaches an EDIT window (made, filled,
// placed, destroyed, focused) runs with the state let go.
#include "window/text_fields.h"

#include "model/translate_page.h"
#include "window/text_field_edits.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/row_kind.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "window/activation.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"
#include "window/text_field_windows.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitKind;

constexpr std::string_view kFieldFontFamily = "Microsoft YaHei UI";
constexpr std::int32_t kFieldFontWeight = 400;
// The sign-in fields hold digits, which read left to right in every language.
constexpr std::array<std::string_view, 2> kLeftToRightFields = {"ux.txt.login_code", "ux.txt.login_phone"};
// What the sheets' fields hold; forgotten when a sheet closes, so a sheet opens empty.
constexpr std::array<std::string_view, 6> kSheetTexts = {"ux.txt.phrase_text",      "ux.txt.phrase_code",
                                                         "ux.txt.phrase_edit_text", "ux.txt.phrase_edit_code",
                                                         "ux.txt.device_name",      "ux.txt.login_code"};

// A field the layout asks for; the id points into the state's page list.
struct WantedField {
  // A view, not a copy: it holds only while the page list is untouched, so match_fields copies it
  // into the entry before the state is let go.
  std::string_view row_id;
  std::uint64_t row = 0;
  bool multiline = false;
  FieldBox box;
};

// Index and id must both agree. The same index on another page is a different row, and a row that
// moved needs a new window because the control id of the old one carries the old index.
bool same_field(const TextField& field, std::uint64_t row, std::string_view row_id) {
  return field.row == row && field.row_id == row_id;
}

// Goes by the layout's items rather than the page's rows, so a row without a field item gets no
// window. An item whose row the current page does not have is passed over.
std::vector<WantedField> wanted_fields(const SettingsWindowState& state) {
  std::vector<WantedField> wanted;
  for (const settings_layout::HitItem& item : state.layout.items) {
    if (item.kind != HitKind::FieldHit) continue;
    const settings_model::PageRow* row = current_page_row(state, item.row);
    if (row == nullptr) continue;
    const bool multiline = is_multiline_row(*row);
    wanted.push_back({row->id, item.row, multiline, text_field_box(item.rect, state.scale, multiline)});
  }
  return wanted;
}

bool reads_left_to_right(std::string_view row_id) {
  return std::ranges::find(kLeftToRightFields, row_id) != kLeftToRightFields.end();
}

// On the held state: the font, the entries that stay, those that go (their windows queued) and
// the new ones, whose creation records are answered.
std::vector<FieldCreation> match_fields(SettingsWindowState& state) {
  // Made only while the state holds no valid font; later passes hand out the same handle to new
  // and existing fields.
  if (!state.text_field_font.valid()) {
    state.text_field_font =
        OwnedFont(create_font(kFieldFontFamily, text_field_font_height(state.scale), kFieldFontWeight, false));
  }
  const std::vector<WantedField> wanted = wanted_fields(state);
  // The predicate also queues the window of an entry that goes. An entry still without a window is
  // just dropped: take_created_window then misses its key, and create_text_fields destroys the
  // window made for it.
  std::erase_if(state.text_fields, [&](const TextField& field) {
    const bool stays =
        std::ranges::any_of(wanted, [&](const WantedField& w) { return same_field(field, w.row, w.row_id); });
    if (!stays && field.created) state.text_fields_to_destroy.push_back(field.window);
    return !stays;
  });
  std::vector<FieldCreation> creations;
  const bool rtl = state.layout.rtl;
  for (const WantedField& w : wanted) {
    const bool present =
        std::ranges::any_of(state.text_fields, [&](const TextField& f) { return same_field(f, w.row, w.row_id); });
    if (present) continue;
    TextField field;
    field.row_id = std::string(w.row_id);
    // The key finds the entry again after the state was let go. A pointer or a position in the
    // list could by then mean another entry or none, while a key is not handed out twice.
    field.key = ++state.text_field_counter;
    field.row = w.row;
    // The entry joins the list before its window exists, so a pass that runs while the window is
    // being made finds the field present and does not ask for a second one.
    state.text_fields.push_back(std::move(field));
    // In a right-to-left layout a field is made right to left unless its row is one of the digit
    // fields.
    creations.push_back(
        {state.text_fields.back().key, w.row, w.box, w.multiline, rtl && !reads_left_to_right(w.row_id)});
  }
  return creations;
}

// Where every entry with a window goes this time, from the held state.
std::vector<FieldPlacement> plan_placements(const SettingsWindowState& state) {
  // The plan is made of copies (handles, boxes, clips), so it can be carried out after the state
  // is let go.
  std::vector<FieldPlacement> placements;
  placements.reserve(state.text_fields.size());
  const settings_layout::Rect& viewport = state.layout.body_rect;
  const FontHandle font = state.text_field_font.get();
  for (const TextField& field : state.text_fields) {
    // An entry whose window is still being made has nothing to place yet.
    if (!field.created) continue;
    FieldPlacement placement{field.window, font};
    const settings_model::PageRow* row = current_page_row(state, field.row);
    const settings_layout::HitItem* item = field_item_of_row(state.layout, field.row);
    // The page may have changed since the entry was made, and its index may now belong to another
    // row, hence the id check. Without a match the placement goes out with no box.
    if (row != nullptr && item != nullptr && row->id == field.row_id) {
      const FieldBox box = text_field_box(item->rect, state.scale, is_multiline_row(*row));
      placement.box = box;
      // A child window covers what its parent paints beneath it, so even a field in view is hidden
      // while a confirm dialog or the file picker is set.
      placement.shown = text_field_in_view(item->rect, viewport) && !state.confirm_dialog && !state.file_picker;
      placement.clip = text_field_clip(box, viewport.y, viewport.height);
    }
    placements.push_back(placement);
  }
  return placements;
}

// The pointer goes into the vector: use it only under the same borrow and before an entry is added
// or erased.
TextField* field_by_key(SettingsWindowState& state, std::uint64_t key) {
  const auto found = std::ranges::find(state.text_fields, key, &TextField::key);
  return found == state.text_fields.end() ? nullptr : &*found;
}

// The entry with that key takes the window made for it; answers what to fill the window with, or
// none when the entry went meanwhile (the caller destroys the window then).
std::optional<FieldFilling> take_created_window(std::uint64_t key, std::optional<WindowHandle> made) {
  StateBorrow state = window_state_cell().borrow("create_text_fields");
  if (!state) return std::nullopt;
  if (!made) {
    // Missing until a later layout wants the field again.
    std::erase_if(state->text_fields, [&](const TextField& f) { return f.key == key; });
    return std::nullopt;
  }
  // Messages answered while the window was made may have changed the list, so the entry is looked
  // up anew by its key.
  TextField* field = field_by_key(*state.get(), key);
  if (field == nullptr) return std::nullopt;
  // From here the entry answers for the window: when it leaves the list, the window is queued for
  // destruction. initial_text_pending stays as it is, so that on_text_field_changed ignores the
  // change notice that filling the field may cause.
  field->created = true;
  field->window = *made;
  FieldFilling filling{*made, state->text_field_font.get(), text_field_limit(field->row_id), std::nullopt};
  const settings_model::RowValue value = window_row_value(*state.get(), field->row_id);
  // A row whose value is not text leaves the filling's text at none.
  if (const std::string* text = value.as_text()) filling.text = *text;
  return filling;
}

// Runs after the field was filled; from then on changes in the edit count as typing. An entry that
// went in the meantime is no error.
void initial_text_set(std::uint64_t key) {
  StateBorrow state = window_state_cell().borrow("create_text_fields");
  if (!state) return;
  if (TextField* field = field_by_key(*state.get(), key)) field->initial_text_pending = false;
}

// The field a focus request names, once it exists and holds its text.
std::optional<WindowHandle> take_focus_request() {
  // The window is handed back instead of focused here, because setting the focus sends messages
  // whose handling needs the state. A request whose field is not ready stays pending for a later
  // pass.
  StateBorrow state = window_state_cell().borrow("create_text_fields");
  if (!state || !state->pending_text_focus) return std::nullopt;
  const std::string& wanted = *state->pending_text_focus;
  const auto found = std::ranges::find_if(state->text_fields, [&](const TextField& f) {
    return f.created && !f.initial_text_pending && f.row_id == wanted;
  });
  if (found == state->text_fields.end()) return std::nullopt;
  // wanted refers to the string moved from here, so the search above has to be finished first.
  state->focused_item_id = std::move(*state->pending_text_focus);
  state->pending_text_focus.reset();
  return found->window;
}

}  // namespace

// Both indexes are checked, so a stale row gives null. The pointer goes into page_models and must
// not be kept across a rebuild of the page.
const settings_model::PageRow* current_page_row(const SettingsWindowState& state, std::uint64_t row) {
  if (state.current_page >= state.page_models.size()) return nullptr;
  const auto& rows = state.page_models[state.current_page].rows;
  return row < rows.size() ? &rows[row] : nullptr;
}

const settings_layout::HitItem* field_item_of_row(const settings_layout::PageLayout& layout, std::uint64_t row) {
  const auto found = std::ranges::find_if(layout.items, [&](const settings_layout::HitItem& item) {
    return item.kind == HitKind::FieldHit && item.row == row;
  });
  return found == layout.items.end() ? nullptr : &*found;
}

bool is_multiline_row(const settings_model::PageRow& row) {
  return settings_model::kind_id(row.kind) == settings_model::RowKindId::TextArea;
}

std::size_t text_field_limit(std::string_view row_id) {
  return row_id == settings_model::kTranslateInputId ? kTranslationInputLimit : kTextFieldLimit;
}

// Works in turns: decide under a borrow, let the state go, then make the window calls. The order
// is match, destroy, make and fill, place, focus. The caller must not hold the state itself, since
// the function borrows it.
void create_text_fields(WindowHandle main_window) {
  std::vector<FieldCreation> creations;
  std::vector<WindowHandle> doomed;
  {
    StateBorrow state = window_state_cell().borrow("create_text_fields");
    if (!state) return;
    creations = match_fields(*state.get());
    // The queue is emptied in the same borrow that reads it, so a pass nested in the calls below
    // cannot destroy the same windows again.
    doomed = std::exchange(state->text_fields_to_destroy, {});
  }
  for (const WindowHandle window : doomed) (void)destroy_window(window);
  for (const FieldCreation& creation : creations) {
    // Each window is made, attached to its entry and filled before the next one, with the state
    // borrowed only between the window calls.
    const std::optional<WindowHandle> made = make_field_window(main_window, creation);
    const std::optional<FieldFilling> filling = take_created_window(creation.key, made);
    if (!filling) {
      // The entry went while the window was made.
      if (made) (void)destroy_window(*made);
      continue;
    }
    fill_field_window(*filling);
    initial_text_set(creation.key);
  }
  // Placements are planned from a fresh borrow, not from the boxes in creations: messages handled
  // meanwhile may have changed the layout, and fields that already existed need placing too.
  std::vector<FieldPlacement> placements;
  {
    StateBorrow state = window_state_cell().borrow("create_text_fields");
    if (!state) return;
    placements = plan_placements(*state.get());
  }
  for (const FieldPlacement& placement : placements) place_field_window(placement);
  // Comes last, so the field that takes the focus is already filled and has been through
  // placement.
  if (const std::optional<WindowHandle> focus = take_focus_request()) (void)set_focus(*focus);
}

bool on_text_field_changed(SettingsWindowState& state, std::uint32_t control_id, WindowHandle edit) {
  // Keeps the unsigned subtraction below from wrapping. Control id 0x2003 gives row 3; an id under
  // 0x2000 would give a huge row.
  if (control_id < kTextFieldIdBase) return false;
  const std::uint64_t row = control_id - kTextFieldIdBase;
  const auto found = std::ranges::find_if(state.text_fields, [&](const TextField& f) {
    // Window and row must both match a listed entry, so a late notice from a retired field, whose
    // window still waits to be destroyed, cannot overwrite a row's text.
    return f.created && f.window == edit && f.row == row && !f.initial_text_pending;
  });
  if (found == state.text_fields.end()) return false;
  std::string text = field_window_text(edit);
  // The hint comes back when the field is emptied.
  (void)invalidate_rect(edit, std::nullopt, true);
  // The row id is copied: the edit may rebuild the page and its fields.
  const std::string row_id = found->row_id;
  return apply_field_text(state, row_id, std::move(text));
}

void on_text_field_focus(SettingsWindowState& state, WindowHandle edit) {
  if (const TextField* field = text_field_of_window(state, edit)) state.focused_item_id = field->row_id;
}

// Entries whose window is not made yet do not count. The pointer holds until the list changes.
const TextField* text_field_of_row(const SettingsWindowState& state, std::uint64_t row) {
  const auto found =
      std::ranges::find_if(state.text_fields, [&](const TextField& f) { return f.created && f.row == row; });
  return found == state.text_fields.end() ? nullptr : &*found;
}

const TextField* text_field_of_window(const SettingsWindowState& state, WindowHandle window) {
  const auto found =
      std::ranges::find_if(state.text_fields, [&](const TextField& f) { return f.created && f.window == window; });
  return found == state.text_fields.end() ? nullptr : &*found;
}

bool is_text_field_window(const SettingsWindowState& state, WindowHandle window) {
  return text_field_of_window(state, window) != nullptr;
}

// Only queues the windows, because the state is held here and destroying a window sends messages.
// With the list empty, match_fields makes new fields even for the same rows, and these are filled
// from the state; that is how a text changed by the program reaches an edit.
void retire_text_fields(SettingsWindowState& state) {
  for (const TextField& field : state.text_fields) {
    if (field.created) state.text_fields_to_destroy.push_back(field.window);
  }
  state.text_fields.clear();
}

bool close_sheet(SettingsWindowState& state) {
  if (!state.active_sheet) return false;
  // Moved out before the reset, which would otherwise destroy the saved pages, scroll and focus
  // restored below.
  OpenSheet sheet = std::move(*state.active_sheet);
  state.active_sheet.reset();
  // Files waiting for a batch are dropped only when it is the login sheet that closes.
  if (sheet.kind == settings_model::SheetKind::Login) state.pending_batch_ocr_files.clear();
  // Retired explicitly, so that no field of the sheet can be matched to a row of the page beneath.
  retire_text_fields(state);
  state.pending_text_focus.reset();
  for (const std::string_view id : kSheetTexts) {
    if (const auto typed = state.text_values.find(id); typed != state.text_values.end()) state.text_values.erase(typed);
  }
  state.page_data.code_valid = false;
  state.page_models = std::move(sheet.saved_pages);
  state.current_page = sheet.saved_page;
  state.scroll_offset = sheet.saved_scroll;
  state.focused_item_id = std::move(sheet.saved_focus);
  state.toast_text.clear();
  // The data is read before the refresh, so that the refreshed page is built from what the sheet
  // may have changed.
  reload_page_data(state);
  refresh_page(state);
  return true;
}

}  // namespace tavn::settings_window
