// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything the settings window shows and remembers, owned by the window thread: built at
// WM_CREATE, changed by the message handlers, drawn by the frame renderer and dropped at
// WM_DESTROY. The GDI objects and the drop registration it holds are released with it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/wordpack_snapshot.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "language/language.h"
#include "layout/page_layout.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "model/sheet_kind.h"
#include "net/release_info.h"
#include "platform/file_stamp.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "window/caption_buttons.h"
#include "window/confirm_dialog.h"
#include "window/file_picker_model.h"
#include "control/recording_buffer.h"
#include "window/job_state.h"
#include "window/open_document.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// The handle value (HANDLE)-1, which names no object: a GDI handle holding it is not deleted.
inline constexpr std::intptr_t kInvalidHandleValue = -1;

// A GDI font or solid brush the window made; deleted when replaced or dropped, and not at all
// when empty or invalid.
class OwnedFont {
 public:
  OwnedFont() = default;
  explicit OwnedFont(FontHandle font) : font_(font) {}
  OwnedFont(OwnedFont&& other) noexcept : font_(std::exchange(other.font_, FontHandle{})) {}
  OwnedFont& operator=(OwnedFont&& other) noexcept;
  OwnedFont(const OwnedFont&) = delete;
  OwnedFont& operator=(const OwnedFont&) = delete;
  ~OwnedFont() { reset(); }
  FontHandle get() const { return font_; }
  bool valid() const {
    return font_ != FontHandle{} && font_ != FontHandle{static_cast<std::uint64_t>(kInvalidHandleValue)};
  }
  void reset();

 private:
  FontHandle font_{};
};

class OwnedBrush {
 public:
  OwnedBrush() = default;
  explicit OwnedBrush(std::intptr_t brush) : brush_(brush) {}
  OwnedBrush(OwnedBrush&& other) noexcept : brush_(std::exchange(other.brush_, 0)) {}
  OwnedBrush& operator=(OwnedBrush&& other) noexcept;
  OwnedBrush(const OwnedBrush&) = delete;
  OwnedBrush& operator=(const OwnedBrush&) = delete;
  ~OwnedBrush() { reset(); }
  std::intptr_t get() const { return brush_; }
  bool valid() const { return brush_ != 0 && brush_ != kInvalidHandleValue; }
  void reset();

 private:
  std::intptr_t brush_ = 0;
};

// The window's drop-target registration; a record dropped while still registered revokes it and
// balances OleInitialize.
class DropTargetRecord {
 public:
  DropTargetRecord() = default;
  DropTargetRecord(DropTargetRecord&& other) noexcept;
  DropTargetRecord& operator=(DropTargetRecord&& other) noexcept;
  DropTargetRecord(const DropTargetRecord&) = delete;
  DropTargetRecord& operator=(const DropTargetRecord&) = delete;
  ~DropTargetRecord() { revoke(); }

  bool registered() const { return registered_; }
  WindowHandle window() const { return window_; }
  void record(WindowHandle window);
  // The registration, the flag cleared; the caller revokes it.
  std::optional<WindowHandle> take();
  // RevokeDragDrop (errors discarded) and OleUninitialize, when registered.
  void revoke();

 private:
  bool registered_ = false;
  WindowHandle window_{};
};

// Why the row tip popup shows, if it does.
enum class TipMode : std::uint8_t { keyboard = 0, pointer = 1, none = 2 };
struct ShownTip {
  std::uint64_t row = 0;
  TipMode mode = TipMode::none;
  friend bool operator==(const ShownTip&, const ShownTip&) = default;
};

// A sheet over a page: the page beneath as it was, and the picture of it the frames reuse.
struct OpenSheet {
  settings_model::SheetKind kind = settings_model::SheetKind::Login;
  settings_model::PageModel saved_pages;
  std::vector<settings_model::RowValue> saved_values;
  std::size_t saved_page = 0;
  float saved_scroll = 0.0F;
  std::optional<std::string> saved_focus;
  // Painted once per sheet and client size.
  std::optional<Pixmap> background;
  // The sheet's own picture, painted afresh every frame; kept only so that its buffer is reused.
  std::optional<Pixmap> picture;
};

// A native EDIT child laid over a text-field item. key: unique for the window's life, so a
// creation that raced a change of the list can tell its entry is gone.
struct TextField {
  bool created = false;
  WindowHandle window{};
  std::string row_id;
  std::uint64_t key = 0;
  std::uint64_t row = 0;
  // The WM_SETTEXT that fills the field is not an edit.
  bool initial_text_pending = true;
};

// A slider dragged with the button held since the press on its track.
struct SliderDrag {
  bool active = false;
  std::uint64_t row = 0;
};

// The hold-to-talk press of the translation microphone, and the voice capture it started; the
// worker shares the cancel flag.
struct PressAndHold {
  bool held = false;
  std::shared_ptr<std::atomic<bool>> capture_cancel;
  bool capture_running = false;
};

// What the page-data reload saw of the sign-in: the API base as stored, the access token of the
// loaded account (none without one) and whether that token was unusable. A change of any of them
// drops what the window holds for the previous account.
struct SeenAccountIdentity {
  std::string api_base;
  std::optional<std::string> access_token;
  bool token_unusable = false;
  friend bool operator==(const SeenAccountIdentity&, const SeenAccountIdentity&) = default;
};

// Who the pages are signed in as, by which a sign-in or sign-out elsewhere is told apart: the
// settings' API base while account.bin gives no account; otherwise the user id of its token and
// whether a token is there to send. A refreshed token of the same user is the same sign-in.
struct SignInIdentity {
  std::optional<std::string> api_base;  // only without an account
  std::optional<std::uint64_t> user_id;
  bool token_present = false;
  friend bool operator==(const SignInIdentity&, const SignInIdentity&) = default;
};

// Where a dragged phrase would land: before or after (below) the phrase of that id.
struct PhraseDropTarget {
  std::string phrase_id;
  bool after = false;
  friend bool operator==(const PhraseDropTarget&, const PhraseDropTarget&) = default;
};

// A phrase row being dragged by its handle, from the press to the release. Phrases are named by
// id, not by position, so that a list reloaded meanwhile moves nothing it did not mean to.
struct PhraseDrag {
  std::string dragged_id;
  std::optional<PhraseDropTarget> target{};
  float start_x = 0.0F;
  float start_y = 0.0F;
  float current_x = 0.0F;
  float current_y = 0.0F;
  // Set once the pointer travelled the threshold; a press that never moved drops nowhere.
  bool moved = false;
};

struct SettingsWindowState {
  explicit SettingsWindowState(FontStore fonts) : text_system(std::move(fonts)) {}

  // Window and chrome.
  std::uint32_t client_width = 0;
  std::uint32_t client_height = 0;
  float scale = 1.0F;
  bool maximized = false;
  bool inactive = false;
  CaptionButtons caption;
  DropTargetRecord drop_registration;
  OwnedFont text_field_font;
  OwnedBrush edit_background_brush;
  ToolWindowColors palette;
  // A cache of loaded faces: measuring text fills it, also where the state is only read.
  mutable FontStore text_system;

  // Navigation and layout.
  settings_model::PageModel page_models;
  std::size_t current_page = 0;
  settings_layout::PageLayout layout;
  float scroll_offset = 0.0F;
  float inner_scroll_offset = 0.0F;
  std::optional<OpenSheet> active_sheet;

  // Focus, pointer and editing.
  std::optional<std::string> focused_item_id;
  bool focus_ring_visible = false;
  ShownTip shown_tip;
  std::map<std::string, std::uint64_t, std::less<>> option_choices;
  std::optional<std::string> recording_row;
  std::optional<PhraseDrag> phrase_drag;
  SliderDrag slider_drag;
  PressAndHold press_and_hold;

  // The native text fields, in creation order, and what the next create_text_fields destroys.
  std::vector<TextField> text_fields;
  std::vector<WindowHandle> text_fields_to_destroy;
  std::uint64_t text_field_counter = 0;
  // The row id of a field that takes the keyboard focus as soon as it exists.
  std::optional<std::string> pending_text_focus;
  // What the "ux.txt." fields hold, by row id.
  std::map<std::string, std::string, std::less<>> text_values;
  // The phrase the edit sheet is open for, and its position in the page data's phrase rows.
  std::optional<std::string> edited_phrase_id;
  std::optional<std::size_t> edited_phrase_row;

  // Actions and messages: what the dispatcher runs next, and the one-line message.
  std::vector<PendingAction> pending_actions;
  // The application window in front before the settings window was clicked or activated.
  std::optional<ForegroundTarget> previous_foreground;
  std::string toast_text;
  // The question open over the window, at most one; input goes to it while it is there.
  std::optional<ConfirmDialog> confirm_dialog;
  // The open file picker, drawn over the page (and under a question it asks).
  std::optional<FilePicker> file_picker;
  // Its path field's window while the picker's loop runs, for the screen readers' requests.
  std::optional<WindowHandle> file_picker_field;
  std::optional<Pixmap> frame_pixmap;

  // Page data.
  Settings settings;
  settings_model::PageData page_data;
  // The picture the translate page's preview shows; none shows its drop hint.
  std::shared_ptr<const Pixmap> translation_image;
  // The document the translate page works through, page by page.
  std::optional<OpenDocument> open_document;
  // Whether client-config.json offers the offline feature on this platform, and where it lies.
  bool offline_feature = false;
  std::filesystem::path client_config_path;
  // The settings.json the window reads and saves.
  std::filesystem::path settings_path;

  // Background jobs.
  JobState jobs;
  // The translation page's recording while it runs: its language, stop flag and buffer.
  std::optional<settings_control::RecordingState> recording;

  // Page-data reload: what reload_page_data read from the data folder besides the page data.
  // The data folder: the one settings.json lies in.
  std::filesystem::path data_dir;
  // The release to offer from the cached update check, when newer and usable.
  std::optional<ReleaseInfo> available_release;
  // The API base the check that offered it was made against: what an install of it must still use.
  std::string available_release_api;
  // account.bin as last read; the account-file watcher compares it with the file.
  FileStamp account_file_stamp;
  // The stored masked phone number; none when no account could be loaded.
  std::optional<std::string> account_phone;
  // An account is stored but its token cannot be sent (signed out, blank or expired).
  bool token_unusable = false;
  // None before the first reload, so that it always counts as a change.
  std::optional<SeenAccountIdentity> account_identity;
  // The sign-in the last reload saw, against which account_changed_check compares account.bin.
  std::optional<SignInIdentity> sign_in_identity;
  // account.bin exists and yet gave no account.
  bool account_file_unreadable = false;
  // The phrase_recent_first value the phrase rows were ordered by.
  bool phrase_order_recent = false;

  // Choice rows kept by the window. The language the try-out boxes type in, picked with
  // "ux.opt.input_lang"; none until one is picked.
  std::optional<Language> tryout_language;

  // Row actions. The device whose name the rename sheet edits, set when the sheet opens.
  std::optional<std::string> rename_target;

  // Account sign-in: whether timer 3 counts the resend wait down, and the action that waits for a
  // login while the sign-in sheet is open.
  bool countdown_timer = false;
  std::optional<PendingAction> pending_sign_in_action;
  // Files dropped on the batch recognition zone while signed out; closing the sign-in sheet
  // discards them.
  std::vector<std::filesystem::path> pending_batch_ocr_files;

  // Devices and sync status: the notification-channel flag of the last health answer, which no
  // row shows (its other flags and the device list are page data).
  bool sync_ws_available = false;

  // Word packs. The page shows the running mark, the status line and the hot-word line from the
  // page data (wordpack_busy, wordpack_error, hotwords_line); the window keeps the action last
  // started, for "ui.retry" until a result leaves the status line empty, and the last snapshot
  // read for the current word-pack language.
  std::optional<ControlAction> wordpack_last_action;
  std::optional<settings_control::Snapshot> wordpack_snapshot;
};

}  // namespace tavn::settings_window
