// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_accessible_buttons.h"

#include <cmath>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "ui/accessible_name.h"
#include "ui/accessible_props_clear.h"
#include "ui/hud_button.h"

namespace tavn {
namespace {

struct WholeRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
};

WholeRect whole(const PixelRect& rect) {
  return {static_cast<std::int32_t>(std::lround(rect.x)), static_cast<std::int32_t>(std::lround(rect.y)),
          static_cast<std::int32_t>(std::lround(rect.w)), static_cast<std::int32_t>(std::lround(rect.h))};
}

void rename(WindowHandle button, HudButtonSlot& slot, const std::string& name) {
  if (slot.name == name) return;
  (void)send_message(button, kWmSetText, 0, reinterpret_cast<std::intptr_t>(name.c_str()));
  (void)set_accessible_name(button, name);
  slot.name = name;
}

std::optional<WindowHandle> make_button(WindowHandle host, const HudButtonWish& wish, const WholeRect& at) {
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExTransparent;
  params.class_name = std::string(kButtonClass);
  params.title = wish.name;
  params.style = kWsChild | kWsVisible | kBsOwnerDraw;
  params.x = at.x;
  params.y = at.y;
  params.width = at.w;
  params.height = at.h;
  params.parent = host;
  params.menu_or_id = wish.command;
  const std::optional<WindowHandle> made = create_window_ex(params);
  if (!made) return std::nullopt;
  if (!set_window_subclass(*made, hud_button_subclass_proc, kHudButtonSubclassId, wish.command)) {
    (void)destroy_window(*made);
    return std::nullopt;
  }
  (void)set_accessible_name(*made, wish.name);
  return made;
}

}  // namespace

bool same_hud_button_identity(const HudButtonIdentity& made, const HudButtonIdentity& wanted) {
  if (made.voice != wanted.voice) return false;
  return !wanted.voice || (made.session == wanted.session && made.utterance == wanted.utterance);
}

void drop_hud_button(std::optional<WindowHandle>& button, HudButtonSlot& slot) {
  if (button) {
    (void)clear_accessible_props(*button);
    (void)destroy_window(*button);
  }
  button.reset();
  slot = HudButtonSlot{};
}

void sync_hud_button(WindowHandle host, std::optional<WindowHandle>& button, HudButtonSlot& slot,
                     const HudButtonWish& wish) {
  if (!wish.rect) {
    drop_hud_button(button, slot);
    return;
  }
  if (button && !same_hud_button_identity(slot.identity, wish.identity)) drop_hud_button(button, slot);
  const WholeRect at = whole(*wish.rect);
  if (button) {
    (void)set_window_pos(*button, ZPlace::Keep, at.x, at.y, at.w, at.h, kSwpNoZOrder | kSwpNoActivate);
    rename(*button, slot, wish.name);
    return;
  }
  button = make_button(host, wish, at);
  if (!button) {
    slot = HudButtonSlot{};
    return;
  }
  slot.identity = wish.identity;
  slot.name = wish.name;
}

}  // namespace tavn
