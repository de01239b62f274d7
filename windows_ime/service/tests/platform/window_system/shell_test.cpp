// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/shell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

constexpr std::uint32_t kTrayCallback = kWmApp + 3;

// A window of this thread that records what reaches it.
class RecordedWindow {
 public:
  // The callback captures `this`, so the object must stay where it was built; that is why copying
  // is deleted below.
  RecordedWindow()
      : handle_(create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
          // All three values are stored as `intptr_t` so that one message fits in one array and
          // can be compared whole.
          seen_.push_back({message, static_cast<std::intptr_t>(wparam), lparam});
          return std::intptr_t{0};
        })) {}
  // The result is ignored because a test may already have destroyed the window through `handle()`,
  // as the Dwm test does.
  ~RecordedWindow() { (void)destroy_window(handle_); }
  RecordedWindow(const RecordedWindow&) = delete;
  RecordedWindow& operator=(const RecordedWindow&) = delete;

  WindowHandle handle() const { return handle_; }
  const std::vector<std::array<std::intptr_t, 3>>& seen() const { return seen_; }

 private:
  // Must stay declared before `handle_`: members are built in this order and destroyed in reverse,
  // so the vector exists before the window can deliver a message and until after the handle member
  // is gone.
  std::vector<std::array<std::intptr_t, 3>> seen_;
  WindowHandle handle_;
};

// Fixes the callback message and the icon name, so that icons built here differ only in owner, id
// and tip.
TrayIcon icon_of(WindowHandle owner, std::uint32_t id, std::string tip) {
  return TrayIcon{owner, id, kTrayCallback, std::move(tip), "101"};
}

TEST(TrayIcons, AreAddedChangedAndDeletedByOwnerAndId) {
  RecordedWindow host;
  ASSERT_TRUE(notify_icon_add(icon_of(host.handle(), 1, "Tavn Type")));
  // The owner and id pair is the key, so a second add with id 1 is refused even though its tip
  // differs. The list below still shows the first tip.
  EXPECT_FALSE(notify_icon_add(icon_of(host.handle(), 1, "again")));
  ASSERT_TRUE(notify_icon_add(icon_of(host.handle(), 2, "second")));
  EXPECT_EQ(tray_icons(), (std::vector{icon_of(host.handle(), 1, "Tavn Type"), icon_of(host.handle(), 2, "second")}));

  EXPECT_TRUE(notify_icon_modify(icon_of(host.handle(), 1, "Tavn Type: English")));
  EXPECT_FALSE(notify_icon_modify(icon_of(host.handle(), 3, "unknown")));
  // The changed icon keeps its place at the front of the list.
  EXPECT_EQ(tray_icons().front().tip, "Tavn Type: English");

  EXPECT_TRUE(notify_icon_delete(host.handle(), 1));
  EXPECT_FALSE(notify_icon_delete(host.handle(), 1));
  EXPECT_EQ(tray_icons(), std::vector{icon_of(host.handle(), 2, "second")});
  // The tray list is shared by the tests of this process, and `GoWithTheirWindow` expects it to be
  // empty, so each test takes its icons out again.
  EXPECT_TRUE(notify_icon_delete(host.handle(), 2));
}

TEST(TrayIcons, AClickPostsTheCallbackMessageToTheOwner) {
  RecordedWindow host;
  ASSERT_TRUE(notify_icon_add(icon_of(host.handle(), 7, "tip")));
  EXPECT_TRUE(click_tray_icon(host.handle(), 7, kWmRButtonUp));
  EXPECT_TRUE(host.seen().empty()) << "a click is posted, not sent";
  (void)process_queued_messages();
  ASSERT_EQ(host.seen().size(), 1U);
  // The owner gets the icon's own callback message, with the icon id as wparam and the mouse
  // message as lparam.
  EXPECT_EQ(host.seen()[0], (std::array<std::intptr_t, 3>{kTrayCallback, 7, kWmRButtonUp}));

  EXPECT_FALSE(click_tray_icon(host.handle(), 8, kWmLButtonUp));
  TrayIcon silent = icon_of(host.handle(), 9, "no callback");
  // With callback message 0 there is nothing to post, so the icon can be added but a click on it
  // answers false.
  silent.callback_message = 0;
  ASSERT_TRUE(notify_icon_add(silent));
  EXPECT_FALSE(click_tray_icon(host.handle(), 9, kWmLButtonUp));
  (void)process_queued_messages();
  // Still only the first click: neither the unknown id 8 nor the silent icon 9 put anything in the
  // queue.
  EXPECT_EQ(host.seen().size(), 1U);
  EXPECT_TRUE(notify_icon_delete(host.handle(), 7));
  EXPECT_TRUE(notify_icon_delete(host.handle(), 9));
}

TEST(TrayIcons, GoWithTheirWindow) {
  const WindowHandle gone =
      create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
  ASSERT_TRUE(notify_icon_add(icon_of(gone, 1, "tip")));
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_TRUE(tray_icons().empty());
  EXPECT_FALSE(notify_icon_modify(icon_of(gone, 1, "tip")));
  EXPECT_FALSE(notify_icon_delete(gone, 1));
  EXPECT_FALSE(click_tray_icon(gone, 1, kWmLButtonUp));
  // Id 2 was never used with this owner, so the refusal comes from the destroyed window and not
  // from a duplicate.
  EXPECT_FALSE(notify_icon_add(icon_of(gone, 2, "tip")));
}

TEST(ClientAreaAnimation, IsOnUntilTurnedOff) {
  EXPECT_TRUE(client_area_animation());
  set_client_area_animation(false);
  EXPECT_FALSE(client_area_animation());
  // The setting outlives the test, so it is turned back on for whatever runs next.
  set_client_area_animation(true);
  EXPECT_TRUE(client_area_animation());
}

TEST(Dwm, KeepsEachWindowsAttributesAndMarginsWhileItLives) {
  RecordedWindow window;
  // Attribute values travel as raw bytes. The preference is a four-byte value with its lowest byte
  // first, so the constant goes in front and zeros follow.
  const std::array<std::uint8_t, 4> round{kDwmwcpRound, 0, 0, 0};
  const std::array<std::uint8_t, 4> border{0x20, 0x30, 0x40, 0};
  EXPECT_TRUE(dwm_set_window_attribute(window.handle(), kDwmwaWindowCornerPreference, round));
  EXPECT_TRUE(dwm_set_window_attribute(window.handle(), kDwmwaBorderColor, border));
  // An empty value is refused and does not erase the old one: the border colour read back below
  // still has its four bytes.
  EXPECT_FALSE(dwm_set_window_attribute(window.handle(), kDwmwaBorderColor, std::span<const std::uint8_t>{}));
  EXPECT_EQ(dwm_window_attribute(window.handle(), kDwmwaWindowCornerPreference),
            (std::vector<std::uint8_t>{kDwmwcpRound, 0, 0, 0}));
  EXPECT_EQ(dwm_window_attribute(window.handle(), kDwmwaBorderColor), (std::vector<std::uint8_t>{0x20, 0x30, 0x40, 0}));
  // An attribute that was never set answers nullopt, which keeps it apart from one set to zero
  // bytes.
  EXPECT_EQ(dwm_window_attribute(window.handle(), kDwmwaSystemBackdropType), std::nullopt);

  EXPECT_EQ(dwm_frame_margins(window.handle()), std::nullopt);
  EXPECT_TRUE(dwm_extend_frame_into_client_area(window.handle(), DwmMargins{0, 0, 0, 1}));
  EXPECT_EQ(dwm_frame_margins(window.handle()), (DwmMargins{0, 0, 0, 1}));

  // The handle is copied first so that the calls below can use it after the window is destroyed.
  // Reads then answer nullopt and writes answer false.
  const WindowHandle gone = window.handle();
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_EQ(dwm_window_attribute(gone, kDwmwaWindowCornerPreference), std::nullopt);
  EXPECT_EQ(dwm_frame_margins(gone), std::nullopt);
  EXPECT_FALSE(dwm_set_window_attribute(gone, kDwmwaWindowCornerPreference, round));
  EXPECT_FALSE(dwm_extend_frame_into_client_area(gone, DwmMargins{}));
}

// A folder of its own each run: the process keeps what earlier runs added.
std::filesystem::path fresh_font_folder() {
  static int run = 0;
  // The process id keeps parallel test processes apart, and the counter keeps calls within one
  // process apart, the first ending in "-1".
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tavn-private-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(++run));
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(PrivateFonts, RecordReadableFilesOnce) {
  const std::filesystem::path dir = fresh_font_folder();
  const std::string font = (dir / "font.ttf").string();
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before it is added. Its text is no font, which shows that adding does not check the format.
  std::ofstream(font) << "not parsed";
  // The list belongs to the process and may already hold fonts from other tests, so the test
  // checks growth instead of a fixed size.
  const auto before = private_fonts().size();

  EXPECT_TRUE(add_private_font(font));
  // Adding the same path again reports success but makes no second entry, hence `before + 1`
  // below.
  EXPECT_TRUE(add_private_font(font));
  EXPECT_FALSE(add_private_font((dir / "missing.ttf").string()));
  // The folder exists, but it is not a readable font file, so existence alone is not enough.
  EXPECT_FALSE(add_private_font(dir.string()));
  EXPECT_FALSE(add_private_font(""));
  const auto fonts = private_fonts();
  ASSERT_EQ(fonts.size(), before + 1);
  EXPECT_EQ(fonts.back(), font);
  std::filesystem::remove_all(dir);
}

TEST(PrivateFonts, RemovingForgetsOnlyAPathThatWasAdded) {
  const std::filesystem::path dir = fresh_font_folder();
  const std::string kept = (dir / "kept.ttf").string();
  const std::string font = (dir / "font.ttf").string();
  std::ofstream(kept) << "not parsed";
  std::ofstream(font) << "not parsed";
  ASSERT_TRUE(add_private_font(kept));
  ASSERT_TRUE(add_private_font(font));

  EXPECT_FALSE(remove_private_font((dir / "never.ttf").string()));
  EXPECT_TRUE(remove_private_font(font));
  EXPECT_FALSE(remove_private_font(font));  // once only
  const auto fonts = private_fonts();
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), font), 0);
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), kept), 1);
  // Added again, it counts again.
  EXPECT_TRUE(add_private_font(font));
  EXPECT_TRUE(remove_private_font(font));
  EXPECT_TRUE(remove_private_font(kept));
  std::filesystem::remove_all(dir);
}

class Fonts : public ::testing::Test {
 protected:
  // The provider is shared state that would outlive the test, while other tests here rely on the
  // built-in proportions.
  void TearDown() override { set_font_metrics_provider({}); }
};

TEST_F(Fonts, AHandleNamesItsFamilyAndSizeUntilDeleted) {
  const FontHandle ui = create_font("Segoe UI", -20, 400, false);
  const FontHandle bold = create_font("Segoe UI", -20, 700, true);
  EXPECT_NE(ui.value, 0U);
  EXPECT_NE(ui, bold);
  EXPECT_EQ(font_of(ui), (FontDescription{"Segoe UI", -20, 400, false}));
  EXPECT_EQ(font_of(bold), (FontDescription{"Segoe UI", -20, 700, true}));
  EXPECT_TRUE(delete_font(ui));
  EXPECT_FALSE(delete_font(ui));
  EXPECT_EQ(font_of(ui), std::nullopt);
  // Metrics go with the handle too: a deleted font gives nullopt, not the fallback proportions.
  EXPECT_EQ(font_metrics(ui), std::nullopt);
  EXPECT_EQ(font_of(FontHandle{}), std::nullopt);
  EXPECT_TRUE(delete_font(bold));
}

TEST_F(Fonts, WithoutAProviderMetricsAreProportionsOfTheHeight) {
  struct Case {
    std::int32_t height;
    FontMetrics metrics;
  };
  // The first metric is the size without its sign, the second four fifths of it rounded, the third
  // the remainder and the fourth half of it rounded. For 13 that is 10.4 to 10, then 13 - 10 = 3,
  // then 6.5 to 7.
  const Case cases[] = {
      {15, {15, 12, 3, 8}},   // 7.5 rounds up
      {16, {16, 13, 3, 8}},   // 12.8 rounds to 13
      {13, {13, 10, 3, 7}},   // 10.4 rounds down
      {-20, {20, 16, 4, 10}}, // a character height counts by its size
      {0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const FontHandle font = create_font("Any", c.height, 400, false);
    EXPECT_EQ(font_metrics(font), c.metrics) << c.height;
    (void)delete_font(font);
  }
}

TEST_F(Fonts, AProviderMeasuresTheFamilyAtTheHeightGiven) {
  std::vector<std::pair<std::string, std::int32_t>> asked;
  // The lambda holds `asked` by reference, so it must not be called once this test body has ended;
  // the provider is removed further down.
  set_font_metrics_provider([&asked](std::string_view family, std::int32_t height) {
    asked.emplace_back(std::string(family), height);
    return FontMetrics{height + 3, height, 3, 9};
  });
  const FontHandle font = create_font("Microsoft YaHei", 18, 400, false);
  EXPECT_EQ(font_metrics(font), (FontMetrics{21, 18, 3, 9}));
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::int32_t>>{{"Microsoft YaHei", 18}}));
  set_font_metrics_provider({});
  // The same handle now gives the proportions, so the provider's answer was not kept with the
  // font: 14.4 rounds to 14, 18 - 14 = 4, and half is 9.
  EXPECT_EQ(font_metrics(font), (FontMetrics{18, 14, 4, 9}));
  (void)delete_font(font);
}

TEST(IconsAndCursors, ANameAlwaysGivesTheSameHandle) {
  const auto application = load_icon("IDI_APPLICATION");
  ASSERT_TRUE(application);
  EXPECT_NE(application->value, 0U);
  EXPECT_EQ(load_icon("IDI_APPLICATION"), application);
  EXPECT_NE(load_icon("101"), application);
  EXPECT_EQ(icon_name(*application), "IDI_APPLICATION");
  EXPECT_EQ(load_icon(""), std::nullopt);
  EXPECT_EQ(icon_name(IconHandle{}), std::nullopt);

  const auto arrow = load_cursor("IDC_ARROW");
  const auto hand = load_cursor("IDC_HAND");
  ASSERT_TRUE(arrow && hand);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(load_cursor("IDC_ARROW"), arrow);
  EXPECT_EQ(cursor_name(*hand), "IDC_HAND");
  EXPECT_EQ(load_cursor(""), std::nullopt);
}

TEST(IconsAndCursors, SetCursorAnswersTheOneBeforeAndIgnoresUnknownHandles) {
  const CursorHandle arrow = load_cursor("IDC_ARROW").value();
  const CursorHandle beam = load_cursor("IDC_IBEAM").value();
  // The cursor is shared state, so the one found here is kept and put back at the end.
  const CursorHandle start = set_cursor(arrow);
  EXPECT_EQ(current_cursor(), arrow);
  EXPECT_EQ(set_cursor(beam), arrow);
  // An unknown handle changes nothing and the call answers the current cursor. The null handle
  // below is different: it is accepted and leaves no cursor set.
  EXPECT_EQ(set_cursor(CursorHandle{0xDEAD'0000}), beam);
  EXPECT_EQ(current_cursor(), beam);
  EXPECT_EQ(set_cursor(CursorHandle{}), beam);
  EXPECT_EQ(current_cursor(), CursorHandle{});
  (void)set_cursor(start);
}

}  // namespace
}  // namespace tavn
