// SPDX-License-Identifier: Apache-2.0
// The emoji window as the screen shows it (its frame's shadow card with the window laid inside,
// cut to its rounded region), in every look, written for review.
#include <gtest/gtest.h>

#include <filesystem>

#include "emoji_window_fixture.h"
#include "picture_looks.h"
#include "gfx/window_text_services.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"

namespace tavn {
namespace {

using testdata::EmojiWindowTest;
using testdata::kPictureLooks;
using testdata::Look;
using testdata::look_picture_name;

// Opens the emoji window once for each pairing of a look and a scene, checks it, and saves a PNG
// of it. Each round goes through open_in, play, probe and screen_picture in that order, since the
// later steps read whatever window the earlier ones left open. The image helpers work on 32-bit
// words with alpha in the top byte. The checks are coarse (mean brightness, width, empty or filled
// list, side of the close button); finer detail is left to whoever looks at the files.
enum class Scene : std::uint8_t { smileys, search, kaomoji, empty_search };

struct SceneName {
  Scene scene;
  const char* name;
};
// The name becomes part of the PNG's file name. A new scene needs a row here, a case in play() and
// a new total at the end of the test.
constexpr SceneName kScenes[] = {
    {Scene::smileys, "smileys"},
    {Scene::search, "search"},
    {Scene::kaomoji, "kaomoji"},
    {Scene::empty_search, "empty-search"},
};

// Premultiplied source over destination, both 0xAARRGGBB.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t inverse = 255 - (src >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t s = (src >> shift) & 0xFFU;
    const std::uint32_t d = (dst >> shift) & 0xFFU;
    // Adding 127 before the division rounds to nearest, and the min keeps a sum above 255 from
    // spilling into the next channel. Alpha is blended like the colours: 0x80000000 over
    // 0xFFFFFFFF has inverse 127, so alpha is 128 + 127 = 255 and each colour 0 + 127, giving
    // 0xFF7F7F7F.
    out |= std::min<std::uint32_t>(255, s + (d * inverse + 127) / 255) << shift;
  }
  return out;
}

float luminance(std::uint32_t word) {
  // The weights add up to 1, so the result runs from 0 for black to 1 for white; pure red gives
  // 0.2126. Alpha is ignored, so a fully transparent zero word counts as black.
  return (0.2126F * ((word >> 16) & 0xFFU) + 0.7152F * ((word >> 8) & 0xFFU) + 0.0722F * (word & 0xFFU)) / 255.0F;
}

class EmojiWindowPictures : public EmojiWindowTest {
 protected:
  void SetUp() override {
    EmojiWindowTest::SetUp();
    install_window_text_services([this] { return folders_.store(font_log_); });
  }
  void TearDown() override {
    // The text services stay installed until the base class has finished its own teardown.
    EmojiWindowTest::TearDown();
    remove_window_text_services();
  }

  void open_in(const Look& look) {
    // Language and theme are changed on a copy of the current settings and stored before open(),
    // so the window opens in the look. The DPI comes in with the caret, and each opening takes a
    // fresh capture number.
    Settings s = settings();
    s.ui_language = look.language;
    s.theme = look.dark ? ThemeMode::Dark : ThemeMode::Light;
    set_settings(s);
    set_caret(CaretPlacement{200, 200, 2, 20, look.dpi, false});
    open(next_capture_++);
  }

  void play(Scene scene) {
    switch (scene) {
      case Scene::smileys:
        break;
      case Scene::search:
        type(u"smile");
        break;
      case Scene::kaomoji: {
        // The tab is looked up by kind, so the scene doesn't depend on the order of the tabs. A
        // failed ASSERT leaves only play(); the test body goes on to probe().
        const std::optional<std::uint64_t> at = tab_position(EmojiTabKind::Kaomoji);
        ASSERT_TRUE(at);
        select_emoji_tab(window(), *at);
        break;
      }
      case Scene::empty_search:
        type(u"zzqqxx");
        break;
    }
  }

  // The frame's picture with the window's laid over it where the screen has it.
  WindowImage screen_picture() {
    // The search box and the window are both redrawn before their pictures are read. EXPECT is
    // used because ASSERT can't return from a function that yields a value; a missing part gives
    // an empty picture, which the test then rejects.
    EXPECT_TRUE(redraw_window(window().search_box));
    EXPECT_TRUE(redraw_window(window().window));
    const std::optional<WindowFrame> frame = window_frame(window().frame);
    const std::optional<WindowImage> content = compose_window_image(window().window);
    const std::optional<WindowRect> at = get_window_rect(window().window);
    if (!frame || !content || !at) return {};
    WindowImage picture = frame->image;
    // The offset turns window pixels into frame pixels: with the window's left at 210 and the
    // frame's at 200, window column 0 lands in picture column 10.
    const std::int32_t dx = at->left - frame->position.x;
    const std::int32_t dy = at->top - frame->position.y;
    for (std::uint32_t y = 0; y < content->height; ++y) {
      for (std::uint32_t x = 0; x < content->width; ++x) {
        // Signed 64-bit positions let a negative offset show as a negative number instead of
        // wrapping round, so pixels that fall outside the frame's picture are skipped before the
        // index is formed.
        const std::int64_t px = dx + static_cast<std::int64_t>(x);
        const std::int64_t py = dy + static_cast<std::int64_t>(y);
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
        std::uint32_t& target = picture.words[static_cast<std::size_t>(py) * picture.width + px];
        target = over(content->words[std::size_t{y} * content->width + x], target);
      }
    }
    return picture;
  }

  void probe(Scene scene, const Look& look) {
    const std::optional<WindowImage> content = compose_window_image(window().window);
    ASSERT_TRUE(content);
    float light = 0.0F;
    // The mean is taken over the whole window, search box and emoji included, so the limits below
    // leave a wide gap between dark and light.
    for (const std::uint32_t w : content->words) light += luminance(w);
    light /= static_cast<float>(content->words.size());
    if (look.dark) {
      EXPECT_LT(light, 0.35F);
    } else {
      EXPECT_GT(light, 0.7F);
    }
    // The width is 420 at 96 DPI and scales with it: 144 DPI gives 630.
    EXPECT_EQ(window().pixmap_width, static_cast<std::uint32_t>(std::lround(420.0 * look.dpi / 96.0)));
    // This holds both ways: the nonsense search must find nothing, and the other scenes must list
    // something.
    EXPECT_EQ(view().items.empty(), scene == Scene::empty_search);
    // A right-to-left interface puts the close button on the left.
    const auto close = std::find_if(window().hits.begin(), window().hits.end(), [](const PanelHit& h) {
      return h.kind == static_cast<std::uint8_t>(PanelButtonKind::Close);
    });
    ASSERT_NE(close, window().hits.end());
    // The button's middle is compared with the window's middle, so the check needs no exact margin
    // and holds at any DPI.
    const bool close_on_left = close->rect.x + close->rect.width / 2 < static_cast<float>(window().pixmap_width) / 2;
    EXPECT_EQ(close_on_left, look.language == UiLanguage::Ug);
  }

  std::uint64_t next_capture_ = 1;
};

TEST_F(EmojiWindowPictures, EveryLookIsPaintedAndWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "emoji-window";
  std::filesystem::create_directories(folder);
  std::size_t written = 0;
  for (const Look& look : kPictureLooks) {
    for (const SceneName& scene : kScenes) {
      const std::string name = look_picture_name(scene.name, look);
      SCOPED_TRACE(name);
      open_in(look);
      play(scene.scene);
      probe(scene.scene, look);
      const WindowImage picture = screen_picture();
      ASSERT_FALSE(picture.empty());
      ASSERT_TRUE(write_window_image_png(picture, (folder / name).string()));
      ++written;
      key(kVkEscape);
    }
  }
  // Four scenes in each of eight looks; a look added to or dropped from the shared table changes
  // this number.
  EXPECT_EQ(written, 32U);
}

}  // namespace
}  // namespace tavn
