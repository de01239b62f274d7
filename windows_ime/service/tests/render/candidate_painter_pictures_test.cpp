// SPDX-License-Identifier: Apache-2.0
// The candidate window's pictures. On the generated fonts each layout and kind of skin is compared
// pixel for pixel with its recorded golden (TAVN_UPDATE_GOLDENS=1 records them anew; a picture
// that differs is written beside the golden's name in the test output, to be looked at). On
// Debian's fonts every script is written for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "golden_pictures.h"
#include "render/candidate_painter.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"

namespace tavn {
namespace {

using testdata::FontFolders;

// The name is part of the golden's file name, so renaming an entry means recording its pictures
// again. scrolled decides both the selection and whether paint() uses a viewport.
struct Arrangement {
  const char* name;
  CandidateArrangement layout;
  bool scrolled;
};
constexpr Arrangement kArrangements[] = {{"row", CandidateArrangement::Row, false},
                                         {"list", CandidateArrangement::List, false},
                                         {"grid-scrolled", CandidateArrangement::Grid, true}};

// A skin under the short name that the picture files of both tests carry.
struct SkinCase {
  const char* name;
  Skin skin;
};
constexpr SkinCase kSkins[] = {{"plain", Skin::Paper}, {"backdrop", Skin::Grassland}, {"bubble", Skin::BerryBubble}};

// Builds the same page for each skin, mode and DPI, so that pictures of one arrangement differ
// only by these. Selected and hovered are different entries, and both states are in each picture's
// data.
CandidateView chinese_view(const Arrangement& arrangement, Skin skin, bool dark, std::uint32_t dpi) {
  CandidateView view;
  view.skin = resolve_skin_palette(skin, dark);
  view.script = Language::Zh;
  view.layout = arrangement.layout;
  view.dpi = dpi;
  view.page_count = 3;
  // Entry 22 of 27 is far down the grid, for the picture whose height is limited; the others
  // select the second entry.
  view.selected = arrangement.scrolled ? 22 : 1;
  view.hovered = 2;
  const std::vector<std::string> texts = {"你好", "你", "拟好", "尼豪", "逆号", "泥壕", "你号", "呢", "倪"};
  // The grid repeats the nine texts three times through the remainder below: entry 22 shows text
  // 4.
  const int count = arrangement.layout == CandidateArrangement::Grid ? 27 : 9;
  for (int i = 0; i < count; ++i) view.candidates.push_back(CandidateEntry{texts[i % 9], std::nullopt, 0, 0, 0});
  // One entry carries a marker, so that a change in how it is drawn shows in the goldens.
  view.candidates[3].marker = 1;
  return view;
}

std::optional<CandidateLayout> paint(const CandidateView& view, bool scrolled, FontStore& store) {
  if (!scrolled) return paint_candidate_window(view, store);
  // A new viewport for each call, so no scroll position passes from one picture to the next and
  // the order of the loops does not matter.
  CandidateViewport viewport;
  // 120 pixels at 96 DPI and 180 at 144. The multiplication comes first: 144 / 96 in whole numbers
  // is 1 and would leave the height at 120.
  const std::uint32_t max_height = view.dpi * 120 / 96;
  return paint_candidate_window(view, store, CandidateViewportArgument{&viewport, max_height, true});
}

// Three arrangements, three skins, two modes and two DPIs make 36 pictures. The generated fonts
// are used because a pixel comparison needs the same glyphs on each run.
TEST(CandidateWindowGoldens, EachLayoutAndSkinPaintsItsRecordedPicture) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_generated_font(folders, false);
  FontStore store = folders.store(log);
  const testdata::GoldenPictures goldens("candidate_window");
  for (const Arrangement& arrangement : kArrangements) {
    for (const SkinCase& skin : kSkins) {
      for (const bool dark : {false, true}) {
        for (const std::uint32_t dpi : {96U, 144U}) {
          // All four loop values are in the name; leaving one out would make different pictures
          // share a golden.
          const std::string name = std::string(arrangement.name) + "-" + skin.name + "-" + (dark ? "dark" : "light") +
                                   "-" + std::to_string(dpi) + ".png";
          const auto painted = paint(chinese_view(arrangement, skin.skin, dark, dpi), arrangement.scrolled, store);
          ASSERT_TRUE(painted) << name;
          const auto encoded = encode_png(painted->pixmap);
          ASSERT_TRUE(encoded) << name;
          // Takes the pixels as well as the PNG bytes encoded from them.
          goldens.expect_same(name, painted->pixmap, *encoded);
        }
      }
    }
  }
}

// Nothing is compared with a golden here: the test fails only if painting or encoding gives no
// result. Six scripts in three skins, two modes and two DPIs give 72 files.
TEST(CandidateWindowPictures, EveryScriptIsWrittenForReviewLightAndDarkAt96And144Dpi) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  struct Script {
    const char* name;
    Language language;
    CandidateArrangement layout;
    std::vector<std::string> texts;
    // False unless a row names it, which only the emoji list does.
    bool emoji = false;
  };
  // The last Mongolian text begins with U+202F, a narrow no-break space, written as an escape
  // because it could not be seen in the source.
  const Script scripts[] = {
      {"zh-row", Language::Zh, CandidateArrangement::Row, {"你好", "你", "拟好", "尼豪", "逆号", "泥壕", "你号", "呢", "倪"}},
      {"zh-emoji-list", Language::Zh, CandidateArrangement::List, {"笑", "😀", "😂 哈哈", "🎉"}, true},
      {"ug-row", Language::Ug, CandidateArrangement::Row, {"ئۇيغۇرچە", "كىتاب", "ئانا تىل"}},
      {"bo-row", Language::Bo, CandidateArrangement::Row, {"བཀྲ་ཤིས", "སྐད་ཡིག", "བོད"}},
      {"mvf-row", Language::Mvf, CandidateArrangement::Row, {"ᠮᠣᠩᠭᠣᠯ", "ᠪᠢᠴᠢᠭ", "\u202F\u1824\u1828"}},
      {"mn_cyrl-list", Language::MnCyrl, CandidateArrangement::List, {"монгол", "бичиг", "хэл"}},
  };
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "candidate_window";
  for (const Script& script : scripts) {
    for (const SkinCase& skin : kSkins) {
      for (const bool dark : {false, true}) {
        for (const std::uint32_t dpi : {96U, 144U}) {
          // Made anew for each picture, as the candidates are appended and would pile up in a
          // shared view.
          CandidateView view;
          view.skin = resolve_skin_palette(skin.skin, dark);
          view.script = script.language;
          view.layout = script.layout;
          view.dpi = dpi;
          view.emoji_font = script.emoji;
          view.page_count = 2;
          view.selected = 0;
          for (const std::string& text : script.texts) view.candidates.push_back(CandidateEntry{text, std::nullopt, 0, 0, 0});
          const auto painted = paint_candidate_window(view, store);
          ASSERT_TRUE(painted) << script.name;
          const auto encoded = encode_png(painted->pixmap);
          ASSERT_TRUE(encoded);
          // The files go to the test output folder under the script's name, and a later run uses
          // the same names again.
          testdata::write_bytes(folder / (std::string(script.name) + "-" + skin.name + "-" + (dark ? "dark" : "light") + "-" +
                                std::to_string(dpi) + ".png"),
                      *encoded);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn
