// SPDX-License-Identifier: Apache-2.0
#include "window/confirm_dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "layout/dip.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"

namespace tavn::settings_window {
namespace {

using settings_layout::nearest;
using settings_layout::px;
using settings_layout::Rect;
using settings_layout::TextLines;

// Measures and places the dialog's card, texts and buttons, and finds the button under a point.
// confirm_dialog_layout compares its inputs with those of the thread's last layout and returns a
// copy of that one when they agree; otherwise measure_layout runs and its result replaces the kept
// one. Measuring goes from the buttons' natural widths to the card's width, then to the wrapped
// texts, the card's height and finally the positions, each step needing the ones before it.
constexpr std::uint8_t kRegular = 0;
constexpr std::uint8_t kBold = 2;

void move_lines(TextLines& lines, float dx, float dy) {
  for (settings_layout::TextRun& run : lines) {
    run.x += dx;
    run.y += dy;
  }
}

// Each line at the card's inner start: its left edge, or its right edge in right-to-left text.
void place_lines(TextLines& lines, FontStore& fonts, float top, float start, float end, bool rtl) {
  for (settings_layout::TextRun& run : lines) {
    run.x = rtl ? end - settings_layout::text_width(fonts, run.text, run.size, run.weight) : start;
    run.y += top;
  }
}

// The distance to the client's right edge becomes the distance to its left: in a client 800 wide,
// a button at 500 with width 100 moves to 200.
Rect mirrored(const Rect& r, float client_width) { return {client_width - (r.x + r.width), r.y, r.width, r.height}; }

TextLines button_label(FontStore& fonts, std::string_view label, const Rect& button, float block_width, float scale,
                       float button_height) {
  settings_layout::LabelBlock block = settings_layout::layout_label_block(
      fonts, label, block_width, dialog_label_size(scale), kRegular, px(2, scale), false);
  // Centres the whole block vertically, so a wrapped label stays balanced: a block 18 high in a
  // button 32 high starts 7 below the button's top.
  move_lines(block.lines, button.x, button.y + (button_height - block.height) / 2.0F);
  // A member of a local is not moved implicitly on return, so without std::move the lines would be
  // copied.
  return std::move(block.lines);
}

// Everything the layout depends on: hover, press and focus do not move anything, and a store's
// fonts never change once loaded, so its identity stands for them.
struct LayoutInputs {
  std::string title;
  std::string body;
  std::string cancel_label;
  std::string confirm_label;
  float client_width = 0.0F;
  float client_height = 0.0F;
  float scale = 0.0F;
  std::uint64_t fonts = 0;
  bool rtl = false;
  friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
};

// Compares against the dialog directly, so a hit copies no strings into a LayoutInputs. Anything
// new that measure_layout depends on must be added here, to LayoutInputs and to the list that
// fills it, or an outdated layout would be returned.
bool same_inputs(const LayoutInputs& kept, const ConfirmDialog& dialog, float client_width, float client_height,
                 float scale, const FontStore& fonts, bool rtl) {
  return kept.title == dialog.title && kept.body == dialog.body && kept.cancel_label == dialog.cancel_label &&
         kept.confirm_label == dialog.confirm_label && kept.client_width == client_width &&
         kept.client_height == client_height && kept.scale == scale && kept.fonts == fonts.identity() &&
         kept.rtl == rtl;
}

// The last layout of this thread: every press, pointer move and frame of an open dialog asks for
// the same one, and measuring its texts costs far more than comparing them.
struct KeptLayout {
  LayoutInputs inputs;
  ConfirmDialogLayout layout;
};
// One per thread, so reading and replacing it needs no lock.
thread_local std::optional<KeptLayout> kept_layout;

ConfirmDialogLayout measure_layout(const ConfirmDialog& dialog, float client_width, float client_height, float scale,
                                   FontStore& fonts, bool rtl) {
  const float pad = px(22, scale);
  const float gap = px(8, scale);
  const float button_height = px(32, scale);
  const float least_button = px(88, scale);
  const float label_size = dialog_label_size(scale);

  // A button height is added to the label's width, half of it for each side. At scale 1 a label
  // 100 wide gives 132, and one 40 wide gives 72, which is raised to 88.
  const auto natural = [&](std::string_view label) {
    return std::max(std::ceil(settings_layout::text_width(fonts, label, label_size, kRegular) + button_height),
                    least_button);
  };
  const float natural_cancel = natural(dialog.cancel_label);
  const float natural_confirm = natural(dialog.confirm_label);
  // The card wants 390 or whatever its buttons need, gives way to a narrow client, but never goes
  // below 240. At scale 1, buttons of 88 and 132 need 272, so 390 stands; a client 400 wide lowers
  // it to 352, and one 250 wide would leave 202, so 240 is used.
  const float width =
      std::max(px(240, scale), std::min(client_width - px(48, scale),
                                        std::max(px(390, scale), natural_cancel + natural_confirm + gap + 2.0F * pad)));

  const float inner = width - 2.0F * pad;
  settings_layout::LabelBlock title =
      settings_layout::layout_label_block(fonts, dialog.title, inner, px(18, scale), kBold, px(4, scale), false);
  settings_layout::LabelBlock body =
      settings_layout::layout_label_block(fonts, dialog.body, inner, label_size, kRegular, px(6, scale), false);
  // Without body lines their gap goes too, so only the space above the buttons remains.
  const float title_gap = body.lines.empty() ? 0.0F : px(10, scale);

  const float free = inner - gap;
  // Cancel may take what the confirming button leaves or half the free width, whichever is more,
  // and the confirming button gets the rest, so the two never exceed free. In a card 240 wide free
  // is 188: for wishes of 88 and 132, Cancel gets min(88, max(56, 94)) = 88 and the other button
  // 100.
  const float cancel_width = std::min(natural_cancel, std::max(free - natural_confirm, free / 2.0F));
  const float confirm_width = std::min(natural_confirm, free - cancel_width);

  const float height = pad + title.height + title_gap + body.height + px(24, scale) + button_height + px(20, scale);
  const float x = nearest((client_width - width) / 2.0F);
  // A card taller than the client starts at 0, so it is the bottom that runs out of view, not the
  // title.
  const float y = nearest(std::max(0.0F, (client_height - height) / 2.0F));

  ConfirmDialogLayout layout;
  layout.dialog = {x, y, width, height};
  place_lines(title.lines, fonts, y + pad, x + pad, x + width - pad, rtl);
  place_lines(body.lines, fonts, y + pad + title.height + title_gap, x + pad, x + width - pad, rtl);
  layout.title_lines = std::move(title.lines);
  layout.body_lines = std::move(body.lines);

  const float top = y + height - px(20, scale) - button_height;
  const float confirm_left = x + width - pad - confirm_width;
  Rect confirm{confirm_left, top, confirm_width, button_height};
  Rect cancel{confirm_left - gap - cancel_width, top, cancel_width, button_height};
  // Must come before the labels are placed, because button_label takes its x from the final
  // rectangle.
  if (rtl) {
    confirm = mirrored(confirm, client_width);
    cancel = mirrored(cancel, client_width);
  }
  layout.cancel_button = cancel;
  layout.confirm_button = confirm;
  layout.cancel_lines =
      button_label(fonts, dialog.cancel_label, cancel, cancel.width - px(16, scale), scale, button_height);
  layout.confirm_lines =
      button_label(fonts, dialog.confirm_label, confirm, confirm.width - px(16, scale), scale, button_height);
  return layout;
}

}  // namespace

float dialog_label_size(float scale) { return px(13, scale); }

ConfirmDialogLayout confirm_dialog_layout(const ConfirmDialog& dialog, float client_width, float client_height,
                                          float scale, FontStore& fonts, bool rtl) {
  if (kept_layout && same_inputs(kept_layout->inputs, dialog, client_width, client_height, scale, fonts, rtl)) {
    return kept_layout->layout;
  }
  ConfirmDialogLayout layout = measure_layout(dialog, client_width, client_height, scale, fonts, rtl);
  // The values follow the order of LayoutInputs' fields. Width, height and scale are all floats,
  // so swapping them would still compile but make later comparisons fail.
  kept_layout = KeptLayout{{dialog.title, dialog.body, dialog.cancel_label, dialog.confirm_label, client_width,
                            client_height, scale, fonts.identity(), rtl},
                           layout};
  return layout;
}

std::uint8_t dialog_button_at(const ConfirmDialogLayout& layout, float x, float y) {
  if (layout.cancel_button.contains(x, y)) return kCancelButton;
  if (layout.confirm_button.contains(x, y)) return kConfirmButton;
  return kNoDialogButton;
}

}  // namespace tavn::settings_window
