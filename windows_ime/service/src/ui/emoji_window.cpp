// SPDX-License-Identifier: Apache-2.0
// Making and destroying the emoji window: the popup with its search box and the layered frame
// that draws its shadow.
#include "ui/emoji_window.h"

#include <utility>

#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "ui/emoji_window_steps.h"

namespace tavn {
namespace {

inline constexpr std::string_view kEmojiWindowTitle = "Tavn Type";

void register_classes() {
  // A class registered already (a window made before) is fine; any other failure shows at creation.
  (void)register_class(WindowClass{std::string(kEmojiWindowClass), &emoji_window_proc, 0});
  (void)register_class(WindowClass{std::string(kEmojiFrameClass), &emoji_frame_proc, 0});
}

std::optional<WindowHandle> create_main_window() {
  CreateWindowParams params;
  params.ex_style = kWsExToolWindow | kWsExTopmost;
  params.class_name = std::string(kEmojiWindowClass);
  params.title = std::string(kEmojiWindowTitle);
  params.style = kWsPopup | kWsClipChildren;
  params.width = 1;
  params.height = 1;
  return create_window_ex(params);
}

std::optional<WindowHandle> create_search_box(WindowHandle window) {
  CreateWindowParams params;
  params.class_name = std::string(kEditClass);
  params.style = kWsChild | kWsVisible | kEsAutoHscroll;
  params.x = 16;
  params.y = 8;
  params.width = 260;
  params.height = 18;
  params.parent = window;
  params.menu_or_id = kEmojiSearchBoxId;
  return create_window_ex(params);
}

std::optional<WindowHandle> create_frame(WindowHandle window) {
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTransparent | kWsExTopmost;
  params.class_name = std::string(kEmojiFrameClass);
  params.style = kWsPopup;
  params.width = 1;
  params.height = 1;
  params.parent = window;  // the owner: the frame goes with the window
  return create_window_ex(params);
}

void destroy_made(std::optional<WindowHandle> frame, std::optional<WindowHandle> window) {
  if (frame) (void)destroy_window(*frame);
  if (window) (void)destroy_window(*window);
}

}  // namespace

EmojiWindowState* emoji_state_of(WindowHandle window) {
  if (!is_window(window)) return nullptr;
  return reinterpret_cast<EmojiWindowState*>(get_window_long(window, WindowLong::UserData));
}

std::unique_ptr<EmojiWindowState> create_emoji_window(const UiState& host) {
  register_system_controls();
  register_classes();
  const std::optional<WindowHandle> window = create_main_window();
  if (!window) return nullptr;
  const std::optional<WindowHandle> search_box = create_search_box(*window);
  const std::optional<WindowHandle> frame = search_box ? create_frame(*window) : std::nullopt;
  if (!search_box || !frame) {
    destroy_made(frame, window);
    return nullptr;
  }

  auto state = std::make_unique<EmojiWindowState>();
  state->ui = host.ui;
  state->store = host.store;
  state->panel = new_panel_state();
  state->fonts.fonts_dir = app_fonts_dir();
  state->font_store = std::make_unique<FontStore>(new_font_store(app_fonts_dir()));
  state->services = host.panel_services;
  state->services.emoji.fonts = state->font_store.get();
  state->window = *window;
  state->search_box = *search_box;
  state->frame = *frame;

  std::optional<WindowProc> previous = set_window_procedure(*search_box, &emoji_search_edit_proc);
  if (!previous) {
    destroy_made(frame, window);
    return nullptr;
  }
  state->old_search_box_proc = std::move(*previous);
  (void)set_window_long(*window, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state.get()));
  (void)set_window_long(*search_box, WindowLong::UserData, reinterpret_cast<std::intptr_t>(state.get()));
  return state;
}

void destroy_emoji_window(std::unique_ptr<EmojiWindowState> state) {
  if (!state) return;
  close_emoji_panel(*state, std::nullopt, false);
  if (is_window(state->search_box)) {
    // The edit's own procedure sees its teardown; the messages of it find no state any more.
    (void)set_window_procedure(state->search_box, state->old_search_box_proc);
    (void)set_window_long(state->search_box, WindowLong::UserData, 0);
  }
  if (is_window(state->window)) (void)set_window_long(state->window, WindowLong::UserData, 0);
  destroy_made(is_window(state->frame) ? std::optional(state->frame) : std::nullopt,
               is_window(state->window) ? std::optional(state->window) : std::nullopt);
  if (state->search_box_brush != 0) (void)delete_brush(state->search_box_brush);
  state->search_box_brush = 0;
  release_native_fonts(state->fonts);
  state->font_store.reset();
}

}  // namespace tavn
