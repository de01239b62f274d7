// SPDX-License-Identifier: Apache-2.0
// tavn_service run with --ui-frames over a generated zh pack, typed into key by key through the
// socket as the terminal host types: the candidate window's frames it records show each key's page
// beside the caret, and the window is hidden once the words are committed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "platform/font_files.h"
#include "render/candidate_painter.h"
#include "settings/settings.h"
#include "zh_service_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::ServiceRun;
using testdata::within;

constexpr std::string_view kCandidateWindowClass = "TavnTypeCandidateWindow";

// One line of frames.tsv: "seq\tclass\tx\ty\tw\th\talpha\tvisible".
struct FrameLine {
  std::string sequence;
  std::string window_class;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  int alpha = 0;
  bool visible = false;  // the window's state when it presented, before a first present shows it
};

std::vector<FrameLine> candidate_frames(const std::filesystem::path& dir) {
  std::ifstream index(dir / "frames.tsv");
  std::vector<FrameLine> frames;
  for (std::string line; std::getline(index, line);) {
    std::istringstream fields(line);
    FrameLine frame;
    int visible = 0;
    std::getline(fields, frame.sequence, '\t');
    std::getline(fields, frame.window_class, '\t');
    fields >> frame.x >> frame.y >> frame.w >> frame.h >> frame.alpha >> visible;
    EXPECT_FALSE(fields.fail()) << line;
    frame.visible = visible != 0;
    if (frame.window_class == kCandidateWindowClass) frames.push_back(frame);
  }
  return frames;
}

std::optional<Pixmap> frame_picture(const std::filesystem::path& dir, const FrameLine& frame) {
  std::ifstream file(dir / (frame.sequence + "-" + frame.window_class + ".png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  auto decoded = decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(decoded.has_value()) << frame.sequence << ": " << decoded.error();
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

// The page as the window paints it with the default settings: the painter's own picture of the
// candidates the host was shown, to compare with the frame the service recorded.
std::optional<CandidateLayout> paint_page(const ScreenView& page, FontStore& fonts) {
  const Settings defaults;
  CandidateView view;
  view.skin = resolve_skin_palette(defaults.skin, resolve_dark_mode(defaults.theme));
  for (const Cand& cand : page.candidates) view.candidates.push_back(CandidateEntry{cand.text, cand.display});
  view.selected = page.selected;
  view.page_count = page.page_count;
  view.has_more = page.has_more;
  view.emoji_font = load_emoji_face(fonts) != nullptr;
  return paint_candidate_window(view, fonts);
}

// Whether two pictures hold the same pixels. The painted one is taken through a PNG as well, as
// the frame was, so that both lose the same to straight alpha.
bool same_pixels(const Pixmap& frame, const Pixmap& painted) {
  auto bytes = encode_png(painted);
  auto decoded = bytes ? decode_png(*bytes) : fail(bytes.error());
  if (!decoded || decoded->width() != frame.width() || decoded->height() != frame.height()) return false;
  for (std::uint32_t y = 0; y < frame.height(); ++y) {
    if (!std::ranges::equal(frame.row(y), decoded->row(y))) return false;
  }
  return true;
}

class CandidateFramesTest : public testdata::ZhServiceTest {
 protected:
  std::filesystem::path frames_dir() const { return dir_ / "frames"; }
  // Waits for the window's next frame after the count; the frames so far.
  std::vector<FrameLine> frames_after(std::size_t count) {
    std::vector<FrameLine> frames;
    EXPECT_TRUE(within(5s, [&] { return (frames = candidate_frames(frames_dir())).size() > count; }))
        << "no candidate window frame after " << count;
    return frames;
  }
};

TEST_F(CandidateFramesTest, EachKeyPresentsItsPageBesideTheCaretAndTheCommitHidesTheWindow) {
  // Corrected spellings carry a marker dot that the host is never told of; without the marks the
  // frames are the host's own candidates painted.
  std::filesystem::create_directories(data_dir());
  std::ofstream(data_dir() / "settings.json") << R"({"correction_mark": false})";
  ServiceRun run({"--ui-frames", frames_dir().string()});
  Result<HostSession> session = typing_session();
  ASSERT_TRUE(session.has_value()) << session.error();
  FontStore fonts(app_fonts_dir(), system_fonts_dir_setting(), *log_);

  std::vector<ScreenView> pages;
  std::vector<FrameLine> frames;
  for (const std::string_view key : {"n", "i", "h", "a", "o"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(testdata::type_script(*session, key).has_value());
    pages.push_back(session->view());
    ASSERT_FALSE(pages.back().candidates.empty());
    frames = frames_after(pages.size() - 1);
    ASSERT_EQ(frames.size(), pages.size()) << "one present for each key";
  }
  std::set<std::pair<std::int32_t, std::int32_t>> sizes;
  std::set<std::size_t> cell_counts;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const FrameLine& frame = frames[i];
    SCOPED_TRACE(testing::Message() << "key " << i + 1 << ", frame " << frame.sequence);
    // The first present comes before the window is shown; the window stays shown from then on.
    EXPECT_EQ(frame.visible, i > 0);
    EXPECT_EQ(frame.alpha, 255);
    // Below the caret the host never told: 0, 0 and 20 high, with the gap of 4 at 96 DPI.
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 24);
    // The picture is the page's candidates painted, a cell for each candidate the host was shown.
    const std::optional<CandidateLayout> painted = paint_page(pages[i], fonts);
    ASSERT_TRUE(painted.has_value());
    EXPECT_EQ(frame.w, static_cast<std::int32_t>(painted->pixmap.width()));
    EXPECT_EQ(frame.h, static_cast<std::int32_t>(painted->pixmap.height()));
    const std::optional<Pixmap> picture = frame_picture(frames_dir(), frame);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), static_cast<std::uint32_t>(frame.w));
    EXPECT_EQ(picture->height(), static_cast<std::uint32_t>(frame.h));
    EXPECT_TRUE(same_pixels(*picture, painted->pixmap));
    sizes.emplace(frame.w, frame.h);
    cell_counts.insert(painted->cells.size());
  }
  // The keys change the number of candidates (4 for n and ni, 3 from nih on), and the window's size
  // changes with them.
  EXPECT_GT(cell_counts.size(), 1u);
  EXPECT_GT(sizes.size(), 1u);

  // The commit takes the candidates away and hides the window without presenting; the next page's
  // present finds it hidden and shows it again.
  ASSERT_TRUE(testdata::type_script(*session, "{space}").has_value());
  EXPECT_EQ(session->document().text(), "你好");
  EXPECT_TRUE(session->view().candidates.empty());
  ASSERT_TRUE(testdata::type_script(*session, "n").has_value());
  frames = frames_after(pages.size());
  ASSERT_EQ(frames.size(), pages.size() + 1);
  EXPECT_FALSE(frames.back().visible);

  session->close();
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
}

}  // namespace
}  // namespace tavn
