// SPDX-License-Identifier: Apache-2.0
// The whole translation window as the screen shows it, after its own paints and its children's:
// translate mode empty, with a translated text and a status, with an error, while the microphone
// records, and AI mode signed out and in; at 96 and 144 DPI, light and dark, in the Chinese and the
// mirrored Uyghur interface, on Debian's fonts. Each picture is probed (children where the layout
// put them and nothing drawn outside them, the error in its colour, the input's text visible, the
// dark theme dark) and written to TAVN_TEST_OUTPUT_DIR/translation-window for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/translation_shell/translation_shell.h"
#include "picture_looks.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"
#include "translation_pictures_fixture.h"
#include "voice/asr_input.h"
#include "voice/asr_stream.h"
#include "voice/voice_thread.h"

namespace tavn {
namespace {

using C = TranslationControl;

enum class Scene { empty, translated, error, recording, ai_signed_out, ai_signed_in };

struct SceneName {
  Scene scene;
  const char* name;
};
constexpr SceneName kScenes[] = {
    {Scene::empty, "translate-empty"},     {Scene::translated, "translate-text-status"},
    {Scene::error, "translate-error"},     {Scene::recording, "translate-voice"},
    {Scene::ai_signed_out, "ai-signed-out"}, {Scene::ai_signed_in, "ai-signed-in"},
};

constexpr std::string_view kSourceText = "Good morning! The meeting moves to the second floor at ten o'clock.";
constexpr std::string_view kTranslated = R"({"text":"早上好！会议十点改到二楼举行。"})";
constexpr std::string_view kAiText = "A short note about the trip to the grassland";

using testdata::kPictureLooks;
using testdata::Look;
using testdata::look_picture_name;
using testdata::picture_word;
bool near_word(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (const int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}
float luminance(std::uint32_t w) {
  return (0.2126F * static_cast<float>((w >> 16) & 0xFF) + 0.7152F * static_cast<float>((w >> 8) & 0xFF) +
          0.0722F * static_cast<float>(w & 0xFF)) /
         255.0F;
}
bool inside(const WindowRect& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
bool overlap(const WindowRect& a, const WindowRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class TranslationWindowPictures : public testdata::TranslationPicturesTest {
 protected:
  // The microphone's recognizer is a channel nobody answers; the capture a device that starts.
  TranslationWindowEnv test_env() override {
    TranslationWindowEnv env = TranslationPicturesTest::test_env();
    env.start_voice_stream = [this](std::string, std::optional<std::string>, std::string,
                                    std::shared_ptr<AsrSink> sink) -> Result<VoiceSessionThread> {
      sink_ = std::move(sink);
      AsrChannel channel = make_asr_channel();
      receiver_.emplace(std::move(channel.receiver));
      return VoiceSessionThread{channel.sender, std::make_shared<AsrThreadEnd>()};
    };
    env.start_voice_capture = [](AsrSender, std::string, std::shared_ptr<std::atomic<bool>>) -> Result<void> {
      return {};
    };
    return env;
  }

  // A fresh window in the look, its monitor at the look's DPI, the caret near the top left.
  void make_in(const Look& look) {
    join_workers();
    destroy_translation_window(std::move(state_));
    std::filesystem::remove(recents_file());
    Settings settings = *current_settings(*store_);
    settings.ui_language = look.language;
    settings.theme = look.dark ? ThemeMode::Dark : ThemeMode::Light;
    install_snapshot(*store_, settings);
    ASSERT_TRUE(set_monitors({Monitor{testdata::kTranslationScreen, testdata::kTranslationWorkArea, look.dpi}}));
    set_caret({120, 90, 2, 20, look.dpi, false});
    ASSERT_TRUE(make_window());
  }

  // The scene as the user gets there.
  void play(Scene scene) {
    switch (scene) {
      case Scene::empty:
        open_window();
        break;
      case Scene::translated:
        serve({testdata::LoopbackReply(200, std::string(kTranslated))});
        state_->target_choice = 0;  // kept from an earlier use of the window
        open_window();
        set_input(kSourceText);
        press(kIdTranslate);
        answer();
        press(kIdCopy);
        break;
      case Scene::error:
        serve({testdata::LoopbackReply(500, "{}")});
        open_window(kSourceText);
        answer();
        break;
      case Scene::recording:
        open_window();
        press(kIdFirstInputMode + 1);
        press(kIdMic);
        break;
      case Scene::ai_signed_out:
        open_window(kAiText, true);
        break;
      case Scene::ai_signed_in:
        state_->env.account_token = [] { return std::optional<std::string>("token"); };
        open_window(kAiText, true);
        break;
    }
    pump();
  }

  std::string ui_text(std::string_view key) const { return translation_ui_text(*state_, key); }

  struct Child {
    TranslationControlHandle control;
    WindowRect rect;  // client coordinates of the main window
  };
  std::vector<Child> visible_children() const {
    std::vector<Child> out;
    for (const TranslationControlHandle& c : translation_controls(*state_)) {
      if (!is_window_visible(c.handle)) continue;
      const WindowRect screen = *get_window_rect(c.handle);
      const WindowPoint at = *screen_to_client(state_->hwnd, {screen.left, screen.top});
      out.push_back({c, WindowRect{at.x, at.y, at.x + screen.width(), at.y + screen.height()}});
    }
    return out;
  }
  const TranslationEntry* entry_of(const TranslationControlHandle& c) const {
    for (const TranslationEntry& e : state_->layout->entries) {
      if (e.kind == c.kind && entry_ordinal(e) == c.index) return &e;
    }
    return nullptr;
  }

  // Every visible child sits at its layout entry, has painted, and overlaps no other; children
  // without an entry are hidden.
  void expect_children_where_laid_out(const std::vector<Child>& children) {
    for (const TranslationControlHandle& c : translation_controls(*state_)) {
      if (is_window_visible(c.handle)) continue;
      EXPECT_TRUE(c.kind == C::recents || entry_of(c) == nullptr) << int(c.kind);
    }
    for (const Child& child : children) {
      const TranslationEntry* e = entry_of(child.control);
      ASSERT_NE(e, nullptr) << int(child.control.kind);
      EXPECT_EQ(child.rect, (WindowRect{e->x, e->y, e->x + e->w, e->y + e->h})) << int(child.control.kind);
      EXPECT_GT(window_frame_count(child.control.handle), 0U) << int(child.control.kind);
      for (const Child& other : children) {
        if (other.control.handle == child.control.handle) continue;
        EXPECT_FALSE(overlap(child.rect, other.rect))
            << int(child.control.kind) << "/" << child.control.index << " over " << int(other.control.kind) << "/"
            << other.control.index;
      }
    }
  }

  // What the children add to the window's own surface lies inside them.
  void expect_children_draw_only_inside(const WindowImage& whole, const std::vector<Child>& children) {
    const std::optional<WindowImage> bare = print_client(state_->hwnd);
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->width, whole.width);
    ASSERT_EQ(bare->height, whole.height);
    std::size_t outside = 0;
    std::size_t changed = 0;
    for (std::uint32_t y = 0; y < whole.height; ++y) {
      for (std::uint32_t x = 0; x < whole.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * whole.width + x;
        if (whole.words[i] == bare->words[i]) continue;
        ++changed;
        const bool in_child = std::any_of(children.begin(), children.end(), [&](const Child& c) {
          return inside(c.rect, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        });
        if (!in_child) ++outside;
      }
    }
    EXPECT_GT(changed, 0U);
    EXPECT_EQ(outside, 0U);
  }

  // Pixels of the rectangle that are the colour over the background, fully or blended by the
  // text's edges: on the line between the two, at least half way to the colour.
  static std::size_t pixels_tinted(const WindowImage& image, const TranslationRect& r, const Color& background,
                                   const Color& colour) {
    const auto channels = [](std::uint32_t w) {
      return std::array<float, 3>{static_cast<float>((w >> 16) & 0xFF), static_cast<float>((w >> 8) & 0xFF),
                                  static_cast<float>(w & 0xFF)};
    };
    const std::array<float, 3> from = channels(picture_word(background));
    const std::array<float, 3> to = channels(picture_word(colour));
    std::array<float, 3> d{};
    float length = 0.0F;
    for (int i = 0; i < 3; ++i) {
      d[i] = to[i] - from[i];
      length += d[i] * d[i];
    }
    std::size_t n = 0;
    for (std::int32_t y = std::max(0, r.y); y < std::min<std::int32_t>(r.y + r.h, image.height); ++y) {
      for (std::int32_t x = std::max(0, r.x); x < std::min<std::int32_t>(r.x + r.w, image.width); ++x) {
        const std::array<float, 3> p = channels(image.words[static_cast<std::size_t>(y) * image.width + x]);
        float along = 0.0F;
        for (int i = 0; i < 3; ++i) along += (p[i] - from[i]) * d[i];
        along /= length;
        float off = 0.0F;
        for (int i = 0; i < 3; ++i) off += std::pow(p[i] - from[i] - along * d[i], 2.0F);
        if (along >= 0.5F && std::sqrt(off) < 10.0F) ++n;
      }
    }
    return n;
  }

  // Pixels of the input's own picture in the text colour (the hint of an empty input is muted).
  std::size_t input_ink() const {
    const WindowImage picture = window_frame(state_->input)->image;
    const std::uint32_t text = picture_word(current_tool_window_colors(*store_).text);
    return static_cast<std::size_t>(std::count_if(picture.words.begin(), picture.words.end(),
                                                   [&](std::uint32_t w) { return near_word(w, text, 3); }));
  }

  void probe(Scene scene, const Look& look, const WindowImage& whole) {
    ASSERT_TRUE(state_->layout);
    const TranslationLayout& layout = *state_->layout;
    const std::vector<Child> children = visible_children();
    expect_children_where_laid_out(children);
    expect_children_draw_only_inside(whole, children);

    const ToolWindowColors colours = current_tool_window_colors(*store_);
    const std::size_t error_pixels =
        layout.has_status ? pixels_tinted(whole, layout.status_box, colours.surface, translation_error_colour(colours))
                          : 0;
    if (scene == Scene::error) {
      EXPECT_TRUE(state_->status_is_error);
      EXPECT_EQ(state_->status, ui_text("msg.network"));
      ASSERT_TRUE(layout.has_status);
      EXPECT_GT(error_pixels, 20U);
    } else {
      EXPECT_EQ(error_pixels, 0U);
    }
    if (scene == Scene::translated) {
      EXPECT_EQ(state_->status, ui_text("msg.copied"));
      EXPECT_EQ(window_text(state_->result_view), "早上好！会议十点改到二楼举行。");
      EXPECT_EQ(state_->recents.size(), 1U);
    }
    if (scene == Scene::recording) {
      EXPECT_TRUE(layout.has_voice_area);
      EXPECT_EQ(window_text(child(C::mic)), ui_text("toolbar.voice_stop"));
    }
    if (scene == Scene::ai_signed_out || scene == Scene::ai_signed_in) {
      EXPECT_EQ(is_window_visible(child(C::sign_in)), scene == Scene::ai_signed_out);
    }
    const bool typed = scene != Scene::empty && scene != Scene::recording;
    if (typed) {
      EXPECT_GT(input_ink(), 20U);
    } else {
      EXPECT_EQ(input_ink(), 0U);
    }

    float light = 0.0F;
    for (const std::uint32_t w : whole.words) light += luminance(w);
    light /= static_cast<float>(whole.words.size());
    if (look.dark) {
      EXPECT_LT(light, 0.3F);
    } else {
      EXPECT_GT(light, 0.75F);
    }
    // A right-to-left interface puts the close button on the left.
    const WindowRect close = std::find_if(children.begin(), children.end(), [](const Child& c) {
                               return c.control.kind == C::close;
                             })->rect;
    const bool close_on_left = close.left + close.width() / 2 < static_cast<std::int32_t>(whole.width) / 2;
    EXPECT_EQ(close_on_left, look.language == UiLanguage::Ug);
  }

  std::shared_ptr<AsrSink> sink_;
  std::optional<AsrReceiver> receiver_;
};

TEST_F(TranslationWindowPictures, EverySceneIsPaintedWhereItsLayoutSaysAndWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "translation-window";
  std::filesystem::create_directories(folder);
  std::size_t written = 0;
  for (const Look& look : kPictureLooks) {
    for (const SceneName& scene : kScenes) {
      const std::string name = look_picture_name(scene.name, look);
      SCOPED_TRACE(name);
      make_in(look);
      play(scene.scene);
      const std::optional<WindowImage> whole = compose_window_image(state_->hwnd);
      ASSERT_TRUE(whole);
      probe(scene.scene, look, *whole);
      ASSERT_TRUE(write_window_image_png(*whole, (folder / name).string()));
      ++written;
    }
  }
  EXPECT_EQ(written, 48U);
}

}  // namespace
}  // namespace tavn
