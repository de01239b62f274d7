// SPDX-License-Identifier: Apache-2.0
// The translation window's buttons as the window draws them, the hover tooltip of its two
// labels, and the workers' records, which the window frees whether or not it can read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "gfx/tool_window/tool_button.h"
#include "gfx/tool_window/tool_canvas.h"
#include "platform/window_system/text_drawing.h"
#include "shared_state/posted_record.h"
#include "translation_window_input_fixture.h"

namespace {

// Live heap blocks of one size no other code asks for: a record's text of that length is counted
// from its allocation to its release.
constexpr std::size_t kMarkedBytes = 3'210'987;
std::atomic<int> g_marked_blocks{0};

}  // namespace

void* operator new(std::size_t bytes) {
  if (bytes == kMarkedBytes) ++g_marked_blocks;
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t bytes) noexcept {
  if (block != nullptr && bytes == kMarkedBytes) --g_marked_blocks;
  std::free(block);
}

namespace tavn {
namespace {

using testdata::TranslationInputTest;
using TranslationControls = TranslationInputTest;

// A string whose buffer is one marked block.
std::string marked_text() { return std::string(kMarkedBytes - 1, 'x'); }

TEST_F(TranslationControls, AWorkersRecordIsFreedWhenTheWindowHasNoState) {
  (void)register_class(WindowClass{"TranslationWithoutState", {}, 0, &translation_wndproc});
  CreateWindowParams params;
  params.class_name = "TranslationWithoutState";
  params.style = kWsPopup;
  const WindowHandle bare = *create_window_ex(params);
  ASSERT_EQ(translation_state_of(bare), nullptr);
  for (const bool with_state : {false, true}) {
    SCOPED_TRACE(with_state ? "with state" : "without state");
    const WindowHandle window = with_state ? state_->hwnd : bare;
    ASSERT_EQ(g_marked_blocks.load(), 0);
    auto result = std::make_unique<TranslationResultMsg>();
    result->source_text = marked_text();
    result->outcome = "msg.network";
    result->outcome_is_catalog_key = true;
    ASSERT_EQ(post_translation_result(window, std::move(result)), nullptr);
    auto text = std::make_unique<CaptureOcrResultMsg>(CaptureOcrResultMsg{0, marked_text(), 99, 99});
    ASSERT_EQ(post_record(window, kCaptureOcrResultMessage, std::move(text)), nullptr);
    auto partial = std::make_unique<PartialTextMsg>(PartialTextMsg{marked_text(), 99, 99});
    ASSERT_EQ(post_record(window, kPartialTextMessage, std::move(partial)), nullptr);
    EXPECT_EQ(g_marked_blocks.load(), 3);
    pump();
    EXPECT_EQ(g_marked_blocks.load(), 0);
  }
  (void)destroy_window(bare);
}

TEST_F(TranslationControls, TheLabelsShowTheirTextAsATooltipAndOtherControlsHideIt) {
  ASSERT_TRUE(std::filesystem::exists(dir_));
  std::ofstream(recents_file()) << R"([{"src":"a","dst":"b"}])";
  open_window();
  const struct {
    const char* name;
    TranslationControl kind;
    bool tip;
  } cases[] = {
      {"the input hint", TranslationControl::auto_hint, true},
      {"copy", TranslationControl::copy, false},
      {"the recents hint", TranslationControl::recents_hint, true},
      {"swap", TranslationControl::swap, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle control = child(c.kind);
    (void)send_message(control, kWmMouseMove, 0, make_point_lparam(2, 2));
    EXPECT_EQ(state_->hovered_child, control);
    if (c.tip) {
      ASSERT_TRUE(state_->tooltip.text);
      EXPECT_EQ(*state_->tooltip.text, window_text(control));
      EXPECT_FALSE(state_->tooltip.text->empty());
      EXPECT_EQ(state_->tooltip.anchor, *get_window_rect(control));
      EXPECT_EQ(state_->tooltip.owner, state_->hwnd);
      EXPECT_EQ(state_->tooltip.dpi, state_->dpi);
    } else {
      EXPECT_FALSE(state_->tooltip.text);
    }
  }
  const WindowHandle hint = child(TranslationControl::auto_hint);
  (void)send_message(hint, kWmMouseMove, 0, make_point_lparam(2, 2));
  ASSERT_TRUE(state_->tooltip.text);
  // Leaving another control changes nothing; leaving the hovered one hides the tip.
  (void)send_message(child(TranslationControl::copy), kWmMouseLeave, 0, 0);
  EXPECT_EQ(state_->hovered_child, hint);
  (void)send_message(hint, kWmMouseLeave, 0, 0);
  EXPECT_FALSE(state_->hovered_child);
  EXPECT_FALSE(state_->tooltip.text);
}

// The picture the window's WM_DRAWITEM leaves for an item over a fresh context of that size.
WindowImage drawn_item(WindowHandle window, WindowHandle control, WindowRect rect) {
  DrawItem item;
  item.control_type = kOdtButton;
  item.item = control;
  item.rect = rect;
  item.dc = get_dc(control);
  EXPECT_EQ(send_message(window, kWmDrawItem, 0, reinterpret_cast<std::intptr_t>(&item)), 1);
  WindowImage image = *device_context_image(item.dc);
  release_dc(control, item.dc);
  return image;
}

TEST_F(TranslationControls, TheTabsAreDrawnSelectedByTheWindowsMode) {
  for (const bool ai : {false, true}) {
    SCOPED_TRACE(ai ? "AI mode" : "translate mode");
    open_window("", ai);
    for (const TranslationControl kind : {TranslationControl::tab_translate, TranslationControl::tab_ai}) {
      const WindowHandle tab = child(kind);
      const WindowRect rect = *get_client_rect(tab);
      ASSERT_GT(rect.width(), 0);
      const WindowImage drawn = drawn_item(state_->hwnd, tab, rect);
      Pixmap expected = *Pixmap::create(static_cast<std::uint32_t>(rect.width()),
                                        static_cast<std::uint32_t>(rect.height()));
      const bool selected = (kind == TranslationControl::tab_ai) == ai;
      const ToolWindowColors colours = current_tool_window_colors(*store_);
      draw_tool_icon(expected, ToolButtonStyle::ModeTab, selected, window_text(tab),
                     state_->hovered_child == tab ? kToolButtonHot : 0, 1.0F, colours.hovered, colours,
                     *state_->fonts, false);
      EXPECT_TRUE(std::equal(drawn.words.begin(), drawn.words.end(), expected.words().begin()));
    }
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationControls, AnItemNoPixelsWideIsDrawnOnePixelWide) {
  open_window();
  const WindowHandle copy = child(TranslationControl::copy);
  const WindowRect rect = *get_client_rect(copy);
  const WindowImage zero = drawn_item(state_->hwnd, copy, WindowRect{0, 0, 0, rect.height()});
  Pixmap expected = *Pixmap::create(1, static_cast<std::uint32_t>(rect.height()));
  const ToolWindowColors colours = current_tool_window_colors(*store_);
  draw_tool_icon(expected, ToolButtonStyle::Standard, false, window_text(copy), 0, 1.0F, colours.surface, colours,
                 *state_->fonts, false);
  // The button's edge has paint in that column, so an item left undrawn would show.
  ASSERT_TRUE(std::any_of(expected.words().begin(), expected.words().end(), [](std::uint32_t w) { return w != 0; }));
  ASSERT_GE(zero.width, 1U);
  for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(rect.height()); ++y) {
    EXPECT_EQ(zero.words[y * zero.width], expected.words()[y]) << "row " << y;
  }
}

TEST_F(TranslationControls, AnEmptyInputShowsItsHintOutsideAiMode) {
  struct Drawn {
    std::string text;
    std::uint32_t colour;
  };
  std::vector<Drawn> drawn;
  set_text_draw_provider([&drawn](WindowImage&, TextDrawRequest& request) {
    drawn.push_back({std::string(request.text), request.colour});
    return 1;
  });
  const std::string hint = text("item.ux.txt.tr_input.hint");
  const std::uint32_t muted = color_to_rgba8(current_tool_window_colors(*store_).text_muted);
  for (const bool ai : {false, true}) {
    SCOPED_TRACE(ai ? "AI mode" : "translate mode");
    open_window("", ai);
    drawn.clear();
    (void)redraw_window(state_->input);
    pump();
    const auto hinted = std::count_if(drawn.begin(), drawn.end(),
                                      [&](const Drawn& d) { return d.text == hint && d.colour == muted; });
    EXPECT_EQ(hinted, ai ? 0 : 1);
    close_translation_session(*state_, std::nullopt, false);
  }
  set_text_draw_provider({});
}

}  // namespace
}  // namespace tavn
