// SPDX-License-Identifier: Apache-2.0
// The translation window's paint handlers on the window system's stand-in: what reaches the
// device context for an empty client area, without a layout, through WM_PRINTCLIENT and
// BeginPaint, the focus each child reads, and how WM_DRAWITEM picks a control's style, state and
// colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <string>
#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "translation_shell_fixture.h"
#include "ui/translation_paint.h"

namespace tavn {
namespace {

using testdata::opaque;

// The view the class procedure paints with on WM_PRINTCLIENT.
TranslationPaintView* g_printed_view = nullptr;

class TranslationPaint : public testdata::TranslationLayoutTest {
 protected:
  void SetUp() override {
    register_system_controls();
    (void)register_class(WindowClass{"TranslationPaintHost",
                                     [](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                       if (m == kWmPrintClient && g_printed_view != nullptr) {
                                         render_translation_surface(*g_printed_view, DeviceContext{wp});
                                         return std::intptr_t{0};
                                       }
                                       return def_window_proc(w, m, wp, lp);
                                     },
                                     0});
    layout_ = lay_out({}, 96);
    view_.window = window("TranslationPaintHost", {}, layout_.width, layout_.height, kWsPopup);
    view_.input_edit = window(std::string(kEditClass), view_.window, 100, 40, kWsChild | kWsVisible);
    view_.result_view = window("TranslationPaintHost", view_.window, 120, 80, kWsChild | kWsVisible);
    view_.recents_list = window("TranslationPaintHost", view_.window, 180, 150, kWsChild | kWsVisible);
    view_.colors = testdata::probe_colors();
    view_.fonts = &store_;
    view_.layout = layout_;
    g_printed_view = &view_;
  }
  void TearDown() override {
    g_printed_view = nullptr;
    (void)set_focus({});
    for (const WindowHandle w : made_) (void)destroy_window(w);
  }

  WindowHandle window(const std::string& cls, WindowHandle parent, std::int32_t w, std::int32_t h,
                      std::uint32_t style, const std::string& title = "") {
    CreateWindowParams p;
    p.class_name = cls;
    p.parent = parent;
    p.width = w;
    p.height = h;
    p.style = style;
    p.title = title;
    const std::optional<WindowHandle> made = create_window_ex(p);
    EXPECT_TRUE(made);
    made_.insert(made_.begin(), *made);  // children go before their parent
    return *made;
  }

  // What a paint handler leaves in a device context of the target's client size.
  template <class Paint>
  WindowImage painted_into(WindowHandle target, Paint paint) {
    const DeviceContext dc = get_dc(target);
    paint(dc);
    WindowImage image = *device_context_image(dc);
    release_dc(target, dc);
    return image;
  }

  static Rgba8 pixel(const WindowImage& image, std::uint32_t x, std::uint32_t y) {
    return unpack_pixel(image.words[std::size_t{y} * image.width + x]);
  }

  TranslationLayout layout_;
  TranslationPaintView view_;
  std::vector<WindowHandle> made_;
};

TEST_F(TranslationPaint, AnEmptyClientAreaPaintsNothing) {
  const WindowHandle canvas = window("TranslationPaintHost", {}, 40, 30, kWsPopup);
  for (const auto& [w, h] : {std::pair{0, 30}, std::pair{30, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const WindowHandle empty = window("TranslationPaintHost", {}, w, h, kWsPopup);
    TranslationPaintView view = view_;
    view.window = view.result_view = view.recents_list = empty;
    const auto untouched = [&](auto paint) {
      const WindowImage image = painted_into(canvas, paint);
      for (const std::uint32_t word : image.words) ASSERT_EQ(word, 0U);
    };
    untouched([&](DeviceContext dc) { render_translation_surface(view, dc); });
    untouched([&](DeviceContext dc) { paint_result_view(view, dc); });
    untouched([&](DeviceContext dc) { paint_history_list(view, dc); });
  }
}

TEST_F(TranslationPaint, WithoutALayoutTheWindowShowsOnlyItsSurface) {
  view_.layout.reset();
  const std::optional<WindowImage> image = print_client(view_.window);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, static_cast<std::uint32_t>(layout_.width));
  for (const std::uint32_t word : image->words) ASSERT_EQ(unpack_pixel(word), opaque(view_.colors.surface));
}

TEST_F(TranslationPaint, PrintClientAndPaintGiveTheSurface) {
  Pixmap expected = *Pixmap::create(static_cast<std::uint32_t>(layout_.width), static_cast<std::uint32_t>(layout_.height));
  paint_translation_surface(expected, layout_, {}, view_.colors, store_);
  const std::optional<WindowImage> printed = print_client(view_.window);
  ASSERT_TRUE(printed);
  EXPECT_TRUE(std::equal(printed->words.begin(), printed->words.end(), expected.words().begin()));

  on_translation_paint(view_);
  const std::optional<WindowFrame> frame = window_frame(view_.window);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(std::equal(frame->image.words.begin(), frame->image.words.end(), expected.words().begin()));
}

TEST_F(TranslationPaint, TheInputRingFollowsTheEditsFocus) {
  const TranslationRect& box = layout_.input_box;
  const auto ring_pixel = [&] {
    const WindowImage image = painted_into(view_.window, [&](DeviceContext dc) { render_translation_surface(view_, dc); });
    return pixel(image, static_cast<std::uint32_t>(box.x), static_cast<std::uint32_t>(box.y + box.h / 2));
  };
  (void)set_focus(view_.input_edit);
  EXPECT_EQ(ring_pixel(), opaque(view_.colors.accent));
  (void)set_focus(view_.result_view);
  EXPECT_EQ(ring_pixel(), opaque(view_.colors.hovered));
}

TEST_F(TranslationPaint, EachChildPaintsWithItsOwnFocus) {
  view_.recents = {{"Good morning", "Bonjour", "cloud", "auto", "fr"}};
  view_.recents_selected = 0;
  const auto list_edge = [&] {
    const WindowImage image = painted_into(view_.recents_list, [&](DeviceContext dc) { paint_history_list(view_, dc); });
    return pixel(image, 0, 23);  // the middle of the first row, between its two lines
  };
  // The pane's focus border is its accent; without the focus it is not drawn in the accent.
  const auto result_accent = [&] {
    const WindowImage image = painted_into(view_.result_view, [&](DeviceContext dc) { paint_result_view(view_, dc); });
    return std::count_if(image.words.begin(), image.words.end(),
                         [&](std::uint32_t w) { return unpack_pixel(w) == opaque(view_.colors.accent); });
  };
  (void)set_focus(view_.recents_list);
  EXPECT_EQ(list_edge(), opaque(view_.colors.accent));
  EXPECT_EQ(result_accent(), 0);
  (void)set_focus(view_.result_view);
  EXPECT_EQ(list_edge(), opaque(view_.colors.surface));
  EXPECT_GT(result_accent(), 0);
}

TEST_F(TranslationPaint, TheResultViewShowsThePlaceholderOnlyInTranslateMode) {
  const auto muted_pixels = [&] {
    const WindowImage image = painted_into(view_.result_view, [&](DeviceContext dc) { paint_result_view(view_, dc); });
    return std::count_if(image.words.begin(), image.words.end(),
                         [&](std::uint32_t w) { return unpack_pixel(w) == opaque(view_.colors.text_muted); });
  };
  EXPECT_GT(muted_pixels(), 0);
  view_.layout->ai_mode = true;
  EXPECT_EQ(muted_pixels(), 0);
  view_.layout.reset();
  EXPECT_EQ(muted_pixels(), 0);
}


// What a painter call was given.
struct IconCall {
  ToolButtonStyle style;
  bool value;
  std::string caption;
  std::uint32_t state;
  float s;
  Color surface;
  bool rtl;
};
std::vector<IconCall> g_icon_calls;

void record_icon(Pixmap&, ToolButtonStyle style, bool value, std::string_view caption, std::uint32_t state, float s,
                 const Color& surface, const ToolWindowColors&, FontStore&, bool right_to_left) {
  g_icon_calls.push_back({style, value, std::string(caption), state, s, surface, right_to_left});
}

enum class Base { surface, hover, panel, none };

struct ControlCase {
  const char* name;
  TranslationControl kind;
  std::uint64_t index;
  void (*state)(TranslationLayout&);  // the window state the case needs, or null
  ToolButtonStyle style;
  bool selected;
  Base base;
};

void ai_mode(TranslationLayout& l) { l.ai_mode = true; }
void voice_input(TranslationLayout& l) { l.input_mode = TranslationInputMode::voice; }
void recording(TranslationLayout& l) { l.voice_recording = true; }
void action_three(TranslationLayout& l) { l.ai_action = 3; }

TEST_F(TranslationPaint, EachKindIsDrawnInItsStyleSelectionAndColour) {
  using K = TranslationControl;
  using S = ToolButtonStyle;
  const ControlCase cases[] = {
      {"close", K::close, 0, nullptr, S::Close, false, Base::surface},
      {"translate tab in translate mode", K::tab_translate, 0, nullptr, S::ModeTab, true, Base::hover},
      {"translate tab in AI mode", K::tab_translate, 0, ai_mode, S::ModeTab, false, Base::hover},
      {"AI tab in AI mode", K::tab_ai, 0, ai_mode, S::ModeTab, true, Base::hover},
      {"AI tab in translate mode", K::tab_ai, 0, nullptr, S::ModeTab, false, Base::hover},
      {"the voice segment in voice input", K::input_mode, 1, voice_input, S::Tab, true, Base::hover},
      {"the text segment in voice input", K::input_mode, 0, voice_input, S::Tab, false, Base::hover},
      {"the text segment in text input", K::input_mode, 0, nullptr, S::Tab, true, Base::hover},
      {"source selector", K::source_language, 0, nullptr, S::Dropdown, false, Base::surface},
      {"target selector", K::target_language, 0, nullptr, S::Dropdown, false, Base::surface},
      {"swap", K::swap, 0, nullptr, S::Swap, false, Base::surface},
      {"microphone recording", K::mic, 0, recording, S::Microphone, true, Base::hover},
      {"microphone idle", K::mic, 0, nullptr, S::Microphone, false, Base::hover},
      {"screenshot", K::screenshot, 0, nullptr, S::Standard, false, Base::surface},
      {"clear input", K::clear_input, 0, nullptr, S::SmallStandard, false, Base::surface},
      {"input hint", K::auto_hint, 0, nullptr, S::Info, false, Base::surface},
      {"translate", K::translate, 0, nullptr, S::Standard, false, Base::surface},
      {"the chosen AI action", K::ai_action, 3, action_three, S::Chip, true, Base::surface},
      {"another AI action", K::ai_action, 2, action_three, S::Chip, false, Base::surface},
      {"run", K::ai_run, 0, ai_mode, S::Primary, false, Base::surface},
      {"sign in", K::sign_in, 0, nullptr, S::Standard, false, Base::surface},
      {"copy", K::copy, 0, nullptr, S::Standard, false, Base::surface},
      {"insert", K::insert, 0, nullptr, S::Primary, false, Base::surface},
      {"recents hint", K::recents_hint, 0, nullptr, S::Info, false, Base::panel},
      {"clear recents", K::clear_recents, 0, nullptr, S::SmallStandard, false, Base::panel},
      {"cancel clearing", K::cancel_clear, 0, nullptr, S::SmallStandard, false, Base::panel},
      {"the input is no button", K::input, 0, nullptr, S::Standard, false, Base::none},
      {"the result is no button", K::result, 0, nullptr, S::Standard, false, Base::none},
      {"the list is no button", K::recents, 0, nullptr, S::Standard, false, Base::none},
  };
  view_.dpi = 144;
  for (const bool rtl : {false, true}) {
    for (const ControlCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (rtl ? " rtl" : ""));
      view_.layout = layout_;
      view_.layout->rtl = rtl;
      if (c.state != nullptr) c.state(*view_.layout);
      const WindowHandle button =
          window(std::string(kButtonClass), view_.window, 60, 24, kWsChild | kWsVisible | kBsOwnerDraw, c.name);
      view_.controls = {{c.kind, c.index, button}};
      DrawItem item;
      item.control_type = kOdtButton;
      item.item = button;
      item.rect = *get_client_rect(button);
      item.dc = get_dc(button);
      g_icon_calls.clear();
      draw_translation_control(view_, item, &record_icon);
      release_dc(button, item.dc);
      if (c.base == Base::none) {
        EXPECT_TRUE(g_icon_calls.empty());
        continue;
      }
      ASSERT_EQ(g_icon_calls.size(), 1U);
      const IconCall& call = g_icon_calls[0];
      EXPECT_EQ(call.style, c.style);
      EXPECT_EQ(call.value, c.selected);
      EXPECT_EQ(call.caption, c.name);
      EXPECT_EQ(call.state, 0U);
      EXPECT_FLOAT_EQ(call.s, 1.5F);
      EXPECT_EQ(call.rtl, rtl);
      const Color& base = c.base == Base::hover   ? view_.colors.hovered
                          : c.base == Base::panel ? view_.colors.surface_alt
                                                  : view_.colors.surface;
      EXPECT_EQ(call.surface, base);
    }
  }
}

TEST_F(TranslationPaint, ItemStateAndHoverGiveTheButtonsBits) {
  const struct {
    const char* name;
    std::uint32_t ods;
    bool hovered;
    std::uint32_t bits;
  } cases[] = {
      {"plain", 0, false, 0},
      {"hovered", 0, true, kToolButtonHot},
      {"pressed", kOdsSelected, false, kToolButtonPressed},
      {"focused", kOdsFocus, false, kToolButtonFocusCue},
      {"focused without its cue", kOdsFocus | kOdsNoFocusRect, false, 0},
      {"disabled", kOdsDisabled, false, kToolButtonDisabled},
      {"everything", kOdsSelected | kOdsFocus | kOdsDisabled, true,
       kToolButtonHot | kToolButtonPressed | kToolButtonFocusCue | kToolButtonDisabled},
  };
  const WindowHandle button = window(std::string(kButtonClass), view_.window, 60, 24, kWsChild | kBsOwnerDraw, "Copy");
  const WindowHandle other = window(std::string(kButtonClass), view_.window, 60, 24, kWsChild | kBsOwnerDraw, "Swap");
  view_.controls = {{TranslationControl::copy, 0, button}, {TranslationControl::swap, 0, other}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_.hovered_control = c.hovered ? button : other;
    DrawItem item;
    item.item = button;
    item.state = c.ods;
    item.rect = *get_client_rect(button);
    item.dc = get_dc(button);
    g_icon_calls.clear();
    draw_translation_control(view_, item, &record_icon);
    release_dc(button, item.dc);
    ASSERT_EQ(g_icon_calls.size(), 1U);
    EXPECT_EQ(g_icon_calls[0].state, c.bits);
  }
}

TEST_F(TranslationPaint, AControlIsDrawnIntoItsItemRectangle) {
  const WindowHandle button =
      window(std::string(kButtonClass), view_.window, 70, 28, kWsChild | kWsVisible | kBsOwnerDraw, "Translate");
  view_.controls = {{TranslationControl::translate, 0, button}};
  DrawItem item;
  item.item = button;
  item.rect = {0, 0, 70, 28};
  item.dc = get_dc(button);
  draw_translation_control(view_, item);
  const WindowImage drawn = *device_context_image(item.dc);
  release_dc(button, item.dc);

  Pixmap expected = *Pixmap::create(70, 28);
  draw_tool_icon(expected, ToolButtonStyle::Standard, false, "Translate", 0, 1.0F, view_.colors.surface, view_.colors,
                 store_, false);
  EXPECT_TRUE(std::equal(drawn.words.begin(), drawn.words.end(), expected.words().begin()));

  // A window that is not one of the controls, or no layout: nothing is drawn.
  const std::vector<TranslationControlHandle> controls = view_.controls;
  for (const bool listed : {false, true}) {
    view_.controls = listed ? controls : std::vector<TranslationControlHandle>{};
    if (listed) view_.layout.reset();
    g_icon_calls.clear();
    draw_translation_control(view_, item, &record_icon);
    EXPECT_TRUE(g_icon_calls.empty());
  }
}

}  // namespace
}  // namespace tavn
