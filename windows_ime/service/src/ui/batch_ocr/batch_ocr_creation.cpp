// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_creation.h"

#include <array>
#include <string>
#include <utility>

#include "gfx/font_store.h"
#include "log/service_log.h"
#include "ocr/batch/batch_state.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_cursors.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "text_catalog/current_ui_text.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_brushes.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_open_requests.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"
#include "ui/batch_ocr/batch_ocr_panes.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"
#include "ui/batch_ocr/batch_ocr_record.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/batch_ocr_snapshot.h"
#include "ui/dpi.h"

namespace tavn {
namespace {

// Builds the batch OCR window, runs its message loop and takes it down again, all inside one call
// to create_batch_ocr_window on the calling thread. The job list is loaded and a first view read
// before any window exists; then the top-level window, its record and its child controls are made
// in that order. The unique_ptr owns the record, while the window itself holds only a raw pointer
// to it, set after creation and cleared before destruction. The handle is published to openers
// only when the window is filled, and on the way out the request queue is closed before the handle
// is withdrawn.
constexpr std::int32_t kListRole = 44;    // check button: each row carries its include flag
constexpr std::int32_t kResultRole = 42;  // text
constexpr std::uintptr_t kButtonSubclass = 1;
// The size in base units at 96 dpi; create_top_level scales it to the monitor.
constexpr std::int32_t kBaseWidth = 900;
constexpr std::int32_t kBaseHeight = 650;
constexpr float kBaseStartWidth = 104.0F;

// One row of the table the child controls are made from. The style holds only the bits special to
// the control; add_child_control adds the child, visible and tab-stop bits.
struct ChildSpec {
  std::uint64_t id;
  std::string_view class_name;
  std::uint32_t style;
  std::string_view caption_key;  // empty: no caption
};

// Creation order is the tab order.
constexpr std::array<ChildSpec, 19> kChildren{{
    {kBatchCloseId, kButtonClass, kBsOwnerDraw, "a11y.window.close"},
    {kBatchChooseFilesId, kButtonClass, kBsOwnerDraw, "batch_ocr.choose"},
    {kBatchLanguageId, kButtonClass, kBsOwnerDraw, "batch_ocr.language"},
    {kBatchMoveUpId, kButtonClass, kBsOwnerDraw, "batch_ocr.up"},
    {kBatchMoveDownId, kButtonClass, kBsOwnerDraw, "batch_ocr.down"},
    {kBatchRemoveId, kButtonClass, kBsOwnerDraw, "batch_ocr.remove"},
    {kBatchStartId, kButtonClass, kBsOwnerDraw, "batch_ocr.start"},
    {kBatchCopyAllId, kButtonClass, kBsOwnerDraw, "batch_ocr.copy_all"},
    {kBatchExportId, kButtonClass, kBsOwnerDraw, "batch_ocr.export"},
    {kBatchPreviewTabId, kButtonClass, kBsOwnerDraw, "batch_ocr.preview"},
    {kBatchResultTabId, kButtonClass, kBsOwnerDraw, "batch_ocr.result"},
    {kBatchChooseImagesId, kButtonClass, kBsOwnerDraw, "batch_ocr.choose_images"},
    {kBatchPrepareOfflineId, kButtonClass, kBsOwnerDraw, "batch_ocr.prepare_offline"},
    {kBatchOverlayOkId, kButtonClass, kBsOwnerDraw, "ui.ok"},
    {kBatchOverlayCancelId, kButtonClass, kBsOwnerDraw, "ui.cancel"},
    {kBatchProgressCountId, kStaticClass, kSsOwnerDraw, ""},
    {kBatchMessageLineId, kStaticClass, kSsOwnerDraw, ""},
    {kBatchPageListId, kBatchOcrPagesClass, 0, "batch_ocr.file_page"},
    {kBatchResultPaneId, kBatchOcrResultClass, 0, ""},
}};

// A cursor that cannot be loaded becomes an empty handle, so the class is still registered.
CursorHandle cursor(std::string_view name) { return load_cursor(name).value_or(CursorHandle{}); }

// Only the result pane asks for kCsDblClks; without that style Windows sends a window no
// double-click messages.
void register_batch_ocr_classes() {
  // A class a previous window thread registered stays registered: that is fine.
  (void)register_class(WindowClass{kBatchOcrWindowClass, {}, 0, &batch_ocr_window_proc, cursor("IDC_ARROW")});
  (void)register_class(WindowClass{kBatchOcrPagesClass, {}, 0, &batch_ocr_pages_proc, cursor("IDC_ARROW")});
  (void)register_class(WindowClass{kBatchOcrResultClass, {}, kCsDblClks, &batch_ocr_result_proc, cursor("IDC_IBEAM")});
}

std::optional<WindowHandle> create_top_level(const SettingsStore& context, std::uint32_t dpi) {
  CreateWindowParams params;
  params.ex_style = kWsExAppWindow;
  params.class_name = kBatchOcrWindowClass;
  params.title = current_ui_text(context, "batch_ocr.title");
  // kWsClipChildren keeps the window's own painting off its child controls, which would otherwise
  // flicker.
  params.style = kWsPopup | kWsClipChildren | kWsCaption | kWsThickFrame;
  params.x = kCwUseDefault;
  params.y = kCwUseDefault;
  // Multiplied before dividing, as whole numbers would lose the fraction: at 120 dpi 900 × 120 /
  // 96 = 1125, while 120 / 96 alone would be 1.
  params.width = static_cast<std::int32_t>(static_cast<std::uint32_t>(kBaseWidth) * dpi / 96);
  params.height = static_cast<std::int32_t>(static_cast<std::uint32_t>(kBaseHeight) * dpi / 96);
  return create_window_ex(params);
}

// Looks only, so the results are dropped: where DWM does not know the corner setting, the window
// simply keeps its usual corners.
void set_frame_attributes(WindowHandle window) {
  (void)dwm_extend_frame_into_client_area(window, DwmMargins{0, 0, 0, 1});
  // DWM reads the attribute as bytes through a pointer, so the value needs a variable of its own.
  const std::uint32_t round = kDwmwcpRound;
  (void)dwm_set_window_attribute(window, kDwmwaWindowCornerPreference,
                                 std::span(reinterpret_cast<const std::uint8_t*>(&round), sizeof(round)));
}

}  // namespace

void add_child_control(BatchOcrWindow& window, std::uint64_t id, std::string_view class_name, std::string_view caption,
                       std::uint32_t style, bool tab_stop) {
  CreateWindowParams params;
  params.class_name = std::string(class_name);
  params.title = std::string(caption);
  params.style = style | kWsChild | kWsVisible | (tab_stop ? kWsTabStop : 0U);
  // A placeholder size; the real place of the control comes from the layout.
  params.width = 10;
  params.height = 10;
  params.parent = window.hwnd;
  // For a child window this parameter carries the control's id, which comes back with its
  // commands.
  params.menu_or_id = id;
  // The entry is added even if creation failed, with an empty handle, so the caller can always
  // look at the last one.
  window.children.emplace_back(id, create_window_ex(params));
}

// Returns null if the top-level window could not be made, with the error already reported. A child
// that fails does not stop the build; it is just left without a handle.
std::unique_ptr<BatchOcrWindow> build_batch_ocr_window(MessageReceiver<BatchOcrOpenRequest> requests,
                                                       std::shared_ptr<SettingsStore> context) {
  // Classes come first, as a window can only be created from a registered class.
  register_system_controls();
  register_batch_ocr_classes();
  // The job gets its own share of the settings; context itself is still needed below and is moved
  // into the record later.
  auto batch = std::make_shared<BatchHandle>(context);
  (void)load_job_list(*batch);
  BatchOcrView first_view = build_batch_ocr_view(*batch);
  // There is no window yet to ask for its dpi, so it is taken from the monitor at a fixed screen
  // point.
  const std::uint32_t dpi = monitor_dpi_at_point(400, 400);
  const std::optional<WindowHandle> hwnd = create_top_level(*context, dpi);
  if (!hwnd) {
    // Dropped before the report, so the next open request finds the queue
    // closed.
    { const MessageReceiver<BatchOcrOpenRequest> dropped = std::move(requests); }
    batch.reset();
    report_error(kBatchCreateFailedText);
    return nullptr;
  }
  set_frame_attributes(*hwnd);
  auto window = std::make_unique<BatchOcrWindow>();
  window->fonts = std::make_shared<FontStore>(new_font_store(app_fonts_dir()));
  // Worked out at scale 1 from the base size, so the record already has a layout when messages
  // start to reach it.
  window->layout = batch_ocr_base_layout(static_cast<float>(kBaseWidth), static_cast<float>(kBaseHeight), 1.0F,
                                         kBaseStartWidth, false, false);
  window->requests.emplace(std::move(requests));
  window->view = std::move(first_view);
  window->context = std::move(context);
  window->batch = std::move(batch);
  window->hwnd = *hwnd;
  window->dpi = dpi;
  // From here on the window procedure can find the record, so its main fields are filled first and
  // the children, whose creation sends messages to the parent, come after.
  store_batch_ocr_record(*hwnd, window.get());
  for (const ChildSpec& child : kChildren) {
    const std::string caption =
        child.caption_key.empty() ? std::string() : current_ui_text(*window->context, child.caption_key);
    // The count and the message line take no input, so Tab passes over them.
    const bool label = child.id == kBatchProgressCountId || child.id == kBatchMessageLineId;
    add_child_control(*window, child.id, child.class_name, caption, child.style, !label);
    const auto& made = window->children.back().second;
    const bool pane = child.id == kBatchPageListId || child.id == kBatchResultPaneId;
    // The two panes have window procedures of their own. All other children, the labels included,
    // share this one and tell themselves apart by the id passed along.
    if (made && !pane) (void)set_window_subclass(*made, &batch_ocr_button_proc, kButtonSubclass, child.id);
  }
  if (const auto list = batch_ocr_child(*window, kBatchPageListId)) (void)accessible_props(*list, kListRole);
  // The pane was created without a caption, so it gets its first screen-reader name here; show_tab
  // changes it later.
  if (const auto pane = batch_ocr_child(*window, kBatchResultPaneId)) {
    (void)accessible_props(*pane, kResultRole);
    (void)set_accessible_name(*pane, current_ui_text(*window->context, "batch_ocr.result"));
  }
  // Refreshed before it is published, so an opener never finds a half-filled window. Requests sent
  // before publishing had no handle to announce them to, so the queue is read once at the end.
  refresh_batch_ocr_window(*window);
  publish_batch_ocr_window(window->hwnd);
  take_open_requests(*window);
  return window;
}

void run_batch_ocr_loop(const BatchOcrWindow& window) {
  WindowMessage message;
  // The loop ends when the quit message is taken from the queue.
  while (get_message(message)) {
    // Handles Tab, Enter, Esc and the like for the child controls. A message it has used must not
    // be dispatched a second time.
    if (is_dialog_message(window.hwnd, message)) continue;
    (void)translate_message(message);
    (void)dispatch_message(message);
  }
}

void tear_down_batch_ocr_window(std::unique_ptr<BatchOcrWindow> window) {
  // Cleared first, so that messages sent while the window is being destroyed no longer reach the
  // record.
  store_batch_ocr_record(window->hwnd, nullptr);
  (void)destroy_window(window->hwnd);
  // Closed before the handle is withdrawn: an opener that still sends now gets
  // its request back and starts the next window instead of losing it here.
  window->requests.reset();
  publish_batch_ocr_window(std::nullopt);
  // Done after the window is destroyed, when it can no longer paint with them.
  release_batch_ocr_brushes(*window);
  // The rest (channels, shared handles, the tooltip and its window) goes with
  // the record.
  window.reset();
}

// Returns only when the window has closed, so the calling thread belongs to the window for its
// whole life.
void create_batch_ocr_window(MessageReceiver<BatchOcrOpenRequest> requests, std::shared_ptr<SettingsStore> context) {
  std::unique_ptr<BatchOcrWindow> window = build_batch_ocr_window(std::move(requests), std::move(context));
  if (!window) return;
  run_batch_ocr_loop(*window);
  tear_down_batch_ocr_window(std::move(window));
}

}  // namespace tavn
