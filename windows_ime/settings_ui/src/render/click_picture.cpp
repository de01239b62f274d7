// SPDX-License-Identifier: Apache-2.0
#include "render/click_picture.h"

#include <charconv>
#include <memory>
#include <thread>
#include <utility>

#include "control/screen_capture.h"
#include "platform/file_dialog.h"
#include "platform/window_system/window_objects.h"
#include "render/click_window_state.h"
#include "render/sample_window.h"
#include "settings_file/ui_language.h"
#include "window/action_dispatch.h"
#include "window/activation.h"
#include "window/file_picker.h"
#include "window/focus_nav.h"
#include "window/job_drain.h"
#include "window/job_results.h"
#include "window/published_window.h"
#include "window/render_frame.h"
#include "window/window_jobs_setup.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_render {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_window::SettingsWindowState;

// Draws a settings page as it looks after a series of clicks, with nobody at the screen. The click
// text is parsed, a sample state is installed in the shared window state cell, and each click
// becomes a press at the middle of the row's hit rectangle. The actions this queues are run, and
// the jobs they start are polled until they settle or time runs out. Guard objects install the
// window, dialog, state and capture screen, so an early return undoes them too. The state is
// borrowed only for short stretches, because the dialog and the job results borrow it from the
// same cell.
constexpr std::string_view kWindowClass = "TavnSettingsRenderWindow";
constexpr std::chrono::milliseconds kPollInterval{10};

// A window of this thread the actions can own their menus, dialogs and clipboard with, published
// as the settings window; its procedure is the default one, since nothing is shown.
class PublishedWindow {
 public:
  // Creation can fail, which leaves the handle empty and nothing published; click_picture checks
  // the handle before it goes on.
  explicit PublishedWindow(const PictureSize& size) {
    (void)register_class(WindowClass{.name = std::string(kWindowClass)});
    CreateWindowParams params;
    params.class_name = std::string(kWindowClass);
    params.title = "Tavn Type";
    params.width = static_cast<std::int32_t>(size.width);
    params.height = static_cast<std::int32_t>(size.height);
    window_ = create_window_ex(params);
    if (window_) settings_window::publish_settings_window(*window_);
  }
  ~PublishedWindow() {
    // Withdrawn before the window is destroyed, so that the published handle never names a window
    // that is gone.
    settings_window::clear_published_settings_window();
    if (window_) (void)destroy_window(*window_);
    (void)unregister_class(kWindowClass);
  }
  PublishedWindow(const PublishedWindow&) = delete;
  PublishedWindow& operator=(const PublishedWindow&) = delete;

  const std::optional<WindowHandle>& handle() const { return window_; }

 private:
  std::optional<WindowHandle> window_;
};

// The window as it is now, with its fields' texts.
std::optional<Pixmap> draw_window(SettingsWindowState& state) {
  if (!settings_window::render_frame(state) || !state.frame_pixmap) return std::nullopt;
  // The field texts are drawn on a copy, which leaves the state's own frame without them.
  Pixmap picture = *state.frame_pixmap;
  draw_field_texts(state, picture);
  return picture;
}

// Answers every dialog with the picked path; without one, draws the window with the first dialog
// open and cancels it, since nobody is there to answer.
class RenderFileDialog final : public settings_platform::FileDialog {
 public:
  explicit RenderFileDialog(std::optional<std::filesystem::path> pick) : pick_(std::move(pick)) {}

  settings_platform::FileDialogAnswer choose(const settings_platform::FileDialogRequest& request) override {
    if (pick_) return std::vector<std::filesystem::path>{*pick_};
    // Only the first dialog is pictured; later ones are cancelled and leave that picture as it is.
    if (open_picture_) return std::nullopt;
    // Only tried, since the dialog is opened from inside an action: if the state is already
    // borrowed, the dialog is cancelled without a picture.
    std::optional<settings_window::StateBorrow> state = settings_window::window_state_cell().try_borrow();
    if (!state || !*state) return std::nullopt;
    SettingsWindowState& s = *state->get();
    settings_window::open_file_picker_state(s, request);
    open_picture_ = draw_window(s);
    // Cleared again, so that the picker does not show up in later drawings of the same state.
    s.file_picker.reset();
    return std::nullopt;
  }

  std::optional<Pixmap> take_open_picture() { return std::exchange(open_picture_, std::nullopt); }

 private:
  std::optional<std::filesystem::path> pick_;
  std::optional<Pixmap> open_picture_;
};

// Nobody is at the screen of a rendered click: a capture it starts fails at once rather than
// waiting for a selection until the render gives up.
class HeadlessScreen {
 public:
  HeadlessScreen() { settings_control::replace_capture_screen(headless_screen_ocr()); }
  ~HeadlessScreen() { settings_control::replace_capture_screen(nullptr); }
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;
};

// Finds the item a click on the row lands on. With a button number it is the first item with that
// sub number that is not a field. Without one, a button or key box wins wherever it stands among
// the row's items, and otherwise the row's first item is taken. The pointer leads into the state's
// layout and must not be kept once the layout changes.
const HitItem* row_hit(const SettingsWindowState& state, std::uint64_t row, const RowClick& click) {
  const HitItem* found = nullptr;
  for (const HitItem& item : state.layout.items) {
    if (item.row != row || item.kind == HitKind::NavHit) continue;
    if (click.button) {
      if (item.sub == *click.button && item.kind != HitKind::FieldHit) return &item;
      continue;
    }
    // A shortcut row's own control is its key box (recording); its label only switches it.
    if (item.kind == HitKind::ButtonHit || item.kind == HitKind::ShortcutHit) return &item;
    if (found == nullptr) found = &item;
  }
  return found;
}

// Presses the row's item where the pointer would; false when the page has no such item.
bool press_row(SettingsWindowState& state, const RowClick& click) {
  const std::vector<settings_model::PageRow>* rows = settings_window::current_page_rows(state);
  if (rows == nullptr) return false;
  std::optional<std::uint64_t> row;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    // Layout items name their row by its position in this list, so the id is turned into an index;
    // with duplicate ids the first row counts.
    if ((*rows)[i].id == click.row_id) row = i;
    if (row) break;
  }
  if (!row) return false;
  const HitItem* hit = row_hit(state, *row, click);
  if (hit == nullptr) return false;
  (void)settings_window::scroll_into_view(state, hit->rect);
  // Scrolling can move the row, so the item is looked up afresh and neither the old pointer nor
  // its rectangle is used for the press.
  hit = row_hit(state, *row, click);
  if (hit == nullptr) return false;
  const float x = hit->rect.x + hit->rect.width / 2.0F;
  const float y = hit->rect.y + hit->rect.height / 2.0F;
  (void)settings_window::on_setting_changed(state, x, y);
  return true;
}

// Applies the finished jobs' results to the state and puts the sample's look back. True means that
// the results queued actions; the borrow has ended by then, so the caller can run them.
bool apply_job_results(const SampleLook& look) {
  std::vector<settings_control::JobEvent> events = settings_window::take_job_results();
  if (events.empty()) return false;
  std::optional<settings_window::StateBorrow> state = settings_window::window_state_cell().try_borrow();
  if (!state || !*state) return false;
  for (settings_control::JobEvent& event : events) (void)settings_window::apply_job_event(*state->get(), event);
  keep_look(*state->get(), look);
  return !(*state)->pending_actions.empty();
}

// The actions queued by the click, then the jobs they started and the actions their results queue.
void run_actions_and_jobs(WindowHandle window, const SampleLook& look, std::chrono::milliseconds wait) {
  settings_window::run_settings_action(window);
  // The time limit holds for each click anew and starts after the click's own actions have run.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!settings_window::jobs_settled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    if (apply_job_results(look)) settings_window::run_settings_action(window);
  }
  // Results can arrive between the last poll and the moment the jobs count as settled, or just
  // before the deadline, so they are collected once more. When the jobs are settled from the
  // start, the loop is skipped and this is the only collection.
  if (apply_job_results(look)) settings_window::run_settings_action(window);
}

class InstalledDialog {
 public:
  // Keeps the dialog that was set before and gives it back on destruction, so the swap lasts as
  // long as this object.
  explicit InstalledDialog(std::shared_ptr<settings_platform::FileDialog> dialog)
      : replaced_(settings_platform::set_file_dialog(std::move(dialog))) {}
  ~InstalledDialog() { (void)settings_platform::set_file_dialog(std::move(replaced_)); }
  InstalledDialog(const InstalledDialog&) = delete;
  InstalledDialog& operator=(const InstalledDialog&) = delete;

 private:
  std::shared_ptr<settings_platform::FileDialog> replaced_;
};

// Ties the shared window state to a scope: installed on construction and discarded on any way out
// of click_picture.
class InstalledState {
 public:
  explicit InstalledState(SettingsWindowState state) { settings_window::install_window_state(std::move(state)); }
  ~InstalledState() { settings_window::discard_window_state(); }
  InstalledState(const InstalledState&) = delete;
  InstalledState& operator=(const InstalledState&) = delete;
};

}  // namespace

std::optional<RowClick> parse_row_click(std::string_view text) {
  RowClick click;
  // The last colon separates the button, so an id may contain colons itself if a button follows:
  // a:b:3 is button 3 of row a:b, while a:b alone is refused because b is no number.
  const std::size_t colon = text.rfind(':');
  click.row_id = std::string(text.substr(0, colon));
  if (colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    std::uint64_t button = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), button);
    // The whole rest must be digits: 3x stops the parser before the x and is refused, as are an
    // empty rest and a number too large for 64 bits.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    click.button = button;
  }
  if (click.row_id.empty()) return std::nullopt;
  return click;
}

// Cuts the text at each comma and parses the pieces in order: a,b:2 gives row a, then button 2 of
// row b. An empty text or a trailing comma leaves an empty piece, whose empty id makes the whole
// list invalid.
std::optional<std::vector<RowClick>> parse_row_clicks(std::string_view text) {
  std::vector<RowClick> clicks;
  while (true) {
    const std::size_t comma = text.find(',');
    std::optional<RowClick> click = parse_row_click(text.substr(0, comma));
    if (!click) return std::nullopt;
    clicks.push_back(std::move(*click));
    if (comma == std::string_view::npos) return clicks;
    text.remove_prefix(comma + 1);
  }
}

std::expected<Pixmap, std::string> click_picture(const RenderContext& context, const settings_model::PageData& data,
                                                 std::string_view page, const std::vector<RowClick>& clicks,
                                                 const std::optional<std::filesystem::path>& pick,
                                                 const PictureSize& size, std::chrono::milliseconds wait) {
  SettingsWindowState sample = sample_window(context, data, size);
  // Copied now, because the clicks may change these settings and the sample is moved away further
  // down.
  const SampleLook look{sample.settings, sample.offline_feature};
  note_account_files(sample);
  (void)show_page(sample, page);
  // Declared before the other guards and so destroyed after them: the window is still there while
  // the state is discarded and the earlier dialog put back.
  const PublishedWindow window(size);
  if (!window.handle()) return std::unexpected(std::string(kPictureFailedText));
  // The actions speak the process's interface language, which the window sets from its settings.
  settings_file::set_ui_language(sample.settings.ui_language);
  // The settings path is read here, before the sample is moved into the shared cell.
  settings_window::install_window_jobs(sample.settings_path);
  // The offline package actions' results and the confirmed deletion's work.
  const auto dialog = std::make_shared<RenderFileDialog>(pick);
  const InstalledDialog installed_dialog(dialog);
  const InstalledState installed_state(std::move(sample));
  const HeadlessScreen headless_screen;

  for (const RowClick& click : clicks) {
    bool pressed = false;
    {
      // The inner block ends this borrow before the actions run, since the dialog and the job
      // results need to borrow the state in turn.
      settings_window::StateBorrow state = settings_window::window_state_cell().borrow("render click");
      pressed = state && press_row(*state.get(), click);
      // A click that saves reads the settings file back, which knows nothing of the picture's look.
      if (pressed) keep_look(*state.get(), look);
    }
    // The first row that cannot be pressed ends the run without a picture. The check comes at each
    // click's turn because earlier clicks may have changed which rows the page has.
    if (!pressed) return std::unexpected("页面上没有设置项 " + click.row_id);
    run_actions_and_jobs(*window.handle(), look, wait);
  }

  // A pictured dialog takes precedence over the final window, even if further clicks ran after it.
  if (std::optional<Pixmap> open = dialog->take_open_picture()) return std::move(*open);
  settings_window::StateBorrow state = settings_window::window_state_cell().borrow("render click");
  if (!state) return std::unexpected(std::string(kPictureFailedText));
  std::optional<Pixmap> picture = draw_window(*state.get());
  if (!picture) return std::unexpected(std::string(kPictureFailedText));
  return std::move(*picture);
}

}  // namespace tavn::settings_render
