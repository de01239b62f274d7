// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker.h"

#include <optional>
#include <utility>

#include "layout/dip.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "uia/node_roles.h"
#include "window/caption_buttons.h"
#include "window/confirm_dialog.h"
#include "window/file_picker_field.h"
#include "window/file_picker_keys.h"
#include "window/file_picker_layout.h"
#include "window/file_picker_node_actions.h"
#include "window/file_picker_pointer.h"
#include "window/page_navigation.h"
#include "window/published_window.h"
#include "window/text_field_windows.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

using settings_platform::FileDialogAnswer;
using settings_platform::FileDialogRequest;

bool still_published(WindowHandle window) { return published_settings_window() == window; }
void repaint(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, false); }

FilePickerLayout state_picker_layout(const SettingsWindowState& state) {
  return file_picker_layout(static_cast<float>(state.client_width), static_cast<float>(state.client_height),
                            state.scale);
}

// The field sits inside the drawn field's border.
settings_layout::Rect field_window_box(const SettingsWindowState& state) {
  const settings_layout::Rect drawn = state_picker_layout(state).path_field;
  const float in = settings_layout::px(4, state.scale);
  return {drawn.x + in, drawn.y + in, drawn.width - 2.0F * in, drawn.height - 2.0F * in};
}

struct Opened {
  settings_layout::Rect field_box;
  FontHandle font;
  std::string path_text;
  UiTables tables;  // the window's interface language, which its question asks in
};

std::optional<Opened> open_picker(const FileDialogRequest& request) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state || (*state)->file_picker || (*state)->confirm_dialog) return std::nullopt;
  SettingsWindowState& s = *state->get();
  open_file_picker_state(s, request);
  return Opened{field_window_box(s), s.text_field_font.get(), s.file_picker->path_text, state_ui_tables(s)};
}

void close_picker(WindowHandle window, std::optional<WindowHandle> field) {
  if (field) {
    (void)destroy_window(*field);
    // The keys come back to the window, not to nowhere.
    (void)set_focus(window);
  }
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    (*state)->file_picker.reset();
    (*state)->file_picker_field.reset();
  }
  create_text_fields(window);
  repaint(window);
}

// What the loop does next, read from the state between two messages.
struct Look {
  bool state_gone = false;
  std::optional<PickerDecision> decision;
};

Look look_at_picker() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state) return {};
  if (!*state) return {true, std::nullopt};
  const std::optional<FilePicker>& picker = (*state)->file_picker;
  // Removed by someone else: a cancel.
  if (!picker) return {false, picker_decision::Cancel{}};
  return {false, picker->decision};
}

// Runs act on the open picker with the path field's text read into it first, keeps the selection
// in view, and writes the field back when act changed its text; the field is read and written with
// the state let go. None without an open picker, else act's answer.
template <class Act>
auto act_on_picker(std::optional<WindowHandle> field, Act act)
    -> std::optional<decltype(act(std::declval<SettingsWindowState&>(), std::declval<FilePicker&>()))> {
  const std::string typed = field ? field_window_text(*field) : std::string();
  std::optional<std::string> new_text;
  std::optional<decltype(act(std::declval<SettingsWindowState&>(), std::declval<FilePicker&>()))> answer;
  {
    StateBorrow state = window_state_cell().borrow("file picker input");
    if (!state || !state->file_picker) return std::nullopt;
    FilePicker& picker = *state->file_picker;
    if (field) take_typed_path(picker, typed);
    answer = act(*state.get(), picker);
    keep_selection_in_view(picker, state_picker_layout(*state.get()).visible_rows);
    if (field && picker.path_text != typed) new_text = picker.path_text;
  }
  if (new_text) set_path_field_text(*field, *new_text);
  return answer;
}

// The picker's own handling of a key or pointer message of the window or its field. False when
// the message is to go on to its window as usual.
bool handle_message(WindowHandle window, std::optional<WindowHandle> field, const WindowMessage& message) {
  const bool to_field = field && message.window == *field;
  if (message.window != window && !to_field) return false;
  const bool key = message.message == kWmKeyDown;
  const bool pointer = message.message == kWmLButtonDown || message.message == kWmLButtonUp ||
                       message.message == kWmLButtonDblClk || message.message == kWmMouseWheel;
  if (!key && !(pointer && !to_field)) return false;
  const std::optional<bool> taken = act_on_picker(field, [&](SettingsWindowState& state, FilePicker& picker) {
    const FilePickerLayout layout = state_picker_layout(state);
    const auto x = static_cast<float>(lparam_x(message.lparam));
    const auto y = static_cast<float>(lparam_y(message.lparam));
    // The caption buttons over the dim still move, shrink and close the window.
    if (pointer && caption_button_at(state.layout.caption_buttons, x, y) != CaptionButton::none) return false;
    switch (message.message) {
      case kWmKeyDown: return picker_key_down(picker, static_cast<std::uint32_t>(message.wparam), to_field);
      case kWmLButtonDown: (void)picker_press(picker, layout, x, y); return true;
      case kWmLButtonUp: (void)picker_release(picker, layout, x, y); return true;
      case kWmLButtonDblClk: (void)picker_double_click(picker, layout, x, y); return true;
      case kWmMouseWheel:
        (void)picker_wheel(picker, layout, static_cast<std::int16_t>((message.wparam >> 16) & 0xFFFFU));
        return true;
      default: return false;
    }
  });
  if (taken.value_or(false)) repaint(window);
  return taken.value_or(false);
}

void publish_field(std::optional<WindowHandle> field) {
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    (*state)->file_picker_field = field;
  }
}

// The field moved with the picker when the window's size or DPI changed.
void follow_picker(WindowHandle field, settings_layout::Rect& placed) {
  std::optional<settings_layout::Rect> box;
  if (std::optional<SharedStateView> state = window_state_cell().try_shared(); state && *state) {
    box = field_window_box(*state->get());
  }
  if (!box || *box == placed) return;
  placed = *box;
  place_path_field(field, placed);
}

// The question before a save replaces a file; the picker stays drawn under it.
bool confirm_overwrite(WindowHandle window, const UiTables& tables, const std::filesystem::path& path) {
  const std::string body =
      fill_placeholders(ui_text(tables, "dlg.file_overwrite.body"), {path.filename().string()});
  return run_confirm_dialog(window, ui_text(tables, "dlg.file_overwrite.title"), body, "dlg.file_overwrite.confirm",
                            false);
}

}  // namespace

void open_file_picker_state(SettingsWindowState& state, const FileDialogRequest& request) {
  state.file_picker = open_file_picker(request);
  keep_selection_in_view(*state.file_picker, state_picker_layout(state).visible_rows);
}

std::optional<std::intptr_t> picker_node_request(WindowHandle window, const settings_uia::NodeRequest& request) {
  std::optional<WindowHandle> field;
  {
    std::optional<StateBorrow> state = window_state_cell().try_borrow();
    // The question a save asks stands in for the picker under it.
    if (!state || !*state || !(*state)->file_picker || (*state)->confirm_dialog) return std::nullopt;
    field = (*state)->file_picker_field;
  }
  const std::optional<std::intptr_t> reply = act_on_picker(field, [&](SettingsWindowState& state, FilePicker& picker) {
    return answer_picker_node(picker, request, state_picker_layout(state).visible_rows);
  });
  if (!reply || *reply == 0 || request.mode == settings_uia::NodeRequestMode::Query) return reply;
  // An entry given the focus takes the list's keys from the path field.
  if (request.mode == settings_uia::NodeRequestMode::Focus && settings_uia::is_picker_entry(request.node_id)) {
    (void)set_focus(window);
  }
  // The repaint also wakes the picker's loop to read a decision just made.
  repaint(window);
  return reply;
}

FileDialogAnswer run_file_picker(const FileDialogRequest& request) {
  const WindowHandle window = request.owner;
  if (!still_published(window)) return std::nullopt;
  const std::optional<Opened> opened = open_picker(request);
  if (!opened) return std::nullopt;
  // The page's fields step aside; the path field takes the keys, or the list for a multiple choice.
  create_text_fields(window);
  std::optional<WindowHandle> field = make_path_field(window, opened->field_box, opened->font, opened->path_text);
  publish_field(field);
  settings_layout::Rect field_box = opened->field_box;
  (void)set_focus(field && !request.multiple ? *field : window);
  repaint(window);

  WindowMessage message;
  while (true) {
    if (!still_published(window)) return std::nullopt;
    const Look look = look_at_picker();
    if (look.state_gone) {
      if (field) (void)destroy_window(*field);
      repaint(window);
      return std::nullopt;
    }
    if (look.decision) {
      if (const auto* answer = std::get_if<picker_decision::Answer>(&*look.decision)) {
        close_picker(window, field);
        return answer->paths;
      }
      if (const auto* ask = std::get_if<picker_decision::AskOverwrite>(&*look.decision)) {
        // The field would show over the question.
        if (field) (void)destroy_window(*std::exchange(field, std::nullopt));
        publish_field(std::nullopt);
        const bool replace = confirm_overwrite(window, opened->tables, ask->path);
        close_picker(window, field);
        if (!replace) return std::nullopt;
        return std::vector<std::filesystem::path>{ask->path};
      }
      close_picker(window, field);
      return std::nullopt;
    }
    const int got = get_message_result(message);
    if (got == 0) {
      // The loop outside must end too.
      post_quit_message(static_cast<int>(message.wparam));
      close_picker(window, field);
      return std::nullopt;
    }
    if (got < 0) {
      close_picker(window, field);
      return std::nullopt;
    }
    if (handle_message(window, field, message)) continue;
    (void)translate_message(message);
    (void)dispatch_message(message);
    if (field) follow_picker(*field, field_box);
  }
}

}  // namespace tavn::settings_window
