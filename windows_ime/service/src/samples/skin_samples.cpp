// SPDX-License-Identifier: Apache-2.0
#include "samples/skin_samples.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "samples/panel_samples.h"
#include "samples/sample_candidates.h"
#include "settings/settings_values.h"

namespace tavn {
namespace {

// Paints candidate windows for each skin and mode from a fixed set of lists, then a pair of tool
// panels for each app theme and mode, and collects one report line per picture. skin_samples
// supplies the lists, skin_sample_view turns a list and a palette into painter input, and SkinRun
// drives the painters and writes the files. A refused window only leaves a skip line, while a
// failed panel or write travels up as an error and drops the report.
constexpr std::string_view mode_name(bool dark) { return dark ? "dark" : "light"; }

// The parameter owns the strings while sample_candidates looks at them through a span, which lets
// callers pass a braced list.
std::vector<Cand> candidates_of(std::vector<std::string> texts) { return sample_candidates(texts); }

// Fourteen cells of one score, so that the grid shows no ranking.
std::vector<Cand> tibetan_grid() {
  std::vector<Cand> cells;
  for (int i = 0; i < 14; ++i) {
    Cand cell;
    // The number keeps the cells apart, from 0 to 13.
    cell.text = fmt::format("བཀྲ{}", i);
    cell.score = 1.0;
    cells.push_back(std::move(cell));
  }
  return cells;
}

// Keeps the text and display of each candidate; the score is not part of what the window painter
// receives.
std::vector<CandidateEntry> entries_of(const std::vector<Cand>& candidates) {
  std::vector<CandidateEntry> entries;
  entries.reserve(candidates.size());
  for (const Cand& candidate : candidates) entries.push_back(CandidateEntry{candidate.text, candidate.display});
  return entries;
}

// One run's state. It holds references to the folder, store and painters, so these must outlive
// it, and it is good for a single run because run moves the collected lines out.
class SkinRun {
 public:
  SkinRun(const std::filesystem::path& folder, FontStore& store, const SkinSamplePainters& painters)
      : folder_(folder), store_(store), painters_(painters) {}

  SampleReport run() {
    const std::vector<SkinSample> samples = skin_samples();
    // The index is cast straight to the enum, here and in the theme loop, so the enumerators must
    // count up from 0 without gaps, one per name.
    for (std::size_t index = 0; index < setting_enum_names<Skin>().size(); ++index) {
      const auto skin = static_cast<Skin>(index);
      for (const bool dark : {false, true}) {
        // Resolved once per skin and mode, then shared by the lists painted with it.
        const ThemeColors palette = resolve_skin_palette(skin, dark);
        for (const SkinSample& sample : samples) {
          if (Result<void> done = window(skin_sample_file(skin, dark, sample), sample, palette); !done) {
            return std::unexpected(done.error());
          }
        }
      }
    }
    for (std::size_t index = 0; index < setting_enum_names<AppTheme>().size(); ++index) {
      const auto theme = static_cast<AppTheme>(index);
      for (const bool dark : {false, true}) {
        if (Result<void> done = panels(theme, dark); !done) return std::unexpected(done.error());
      }
    }
    // lines_ is a member, so without the move the whole report would be copied.
    return std::move(lines_);
  }

 private:
  Result<void> window(const std::string& file, const SkinSample& sample, const ThemeColors& palette) {
    const std::optional<CandidateLayout> painted =
        painters_.candidate_window(skin_sample_view(sample, palette), store_);
    // A refusal counts as success with a note in the report, so a machine lacking one script's
    // font still gets the other pictures.
    if (!painted) {
      lines_.push_back(fmt::format("– {:<40} 跳过：该语种字体不可用", file));
      return {};
    }
    return write(file, painted->pixmap);
  }

  // The app theme decides the tool colours here, never the preview variable.
  Result<void> panels(AppTheme theme, bool dark) {
    const std::string_view theme_name = setting_enum_name(theme);
    const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), theme);
    // Both panels are painted before either is written, so a clipboard panel that fails leaves no
    // emoji file for this theme and mode.
    Result<Pixmap> emoji = render_emoji_panel_sample(colors, store_, painters_.panels);
    if (!emoji) return std::unexpected(emoji.error());
    Result<Pixmap> clip = render_clipboard_panel_sample(colors, store_, painters_.panels);
    if (!clip) return std::unexpected(clip.error());
    if (Result<void> done = write(fmt::format("panel_{}_{}_emoji.png", theme_name, mode_name(dark)), *emoji); !done) {
      return done;
    }
    return write(fmt::format("panel_{}_{}_clip.png", theme_name, mode_name(dark)), *clip);
  }

  Result<void> write(const std::string& file, const Pixmap& picture) {
    if (Result<void> written = write_sample_png(folder_, file, picture); !written) return written;
    // The line is added only after the file is written, so a ✓ stands for a finished picture.
    lines_.push_back(fmt::format("✓ {:<40} {}×{}", file, picture.width(), picture.height()));
    return {};
  }

  const std::filesystem::path& folder_;
  FontStore& store_;
  const SkinSamplePainters& painters_;
  std::vector<std::string> lines_;
};

}  // namespace

// The numbers that close each row are the selected index, the page count and the hovered index.
// Selection and hover sit on different cells in most rows, so that both highlights can be seen;
// where they share an index they do not exceed the list's last cell.
std::vector<SkinSample> skin_samples() {
  using A = CandidateArrangement;
  const std::vector<Cand> tibetan = candidates_of({"བཀྲ་ཤིས", "བདེ་ལེགས", "བོད", "བཀྲ", "བདེ"});
  std::vector<SkinSample> samples;
  samples.push_back({"", candidates_of({"сайн", "Монгол", "байна"}), A::Row, Language::MnCyrl, 0, 1, std::nullopt});
  samples.push_back({"_bo_hover", tibetan, A::Row, Language::Bo, 0, 3, 1});
  // The vowel separator before the final letter of the third word shapes its detached form.
  samples.push_back({"_mvf", candidates_of({"ᠪᠠ", "ᠰᠠᠢᠨ", "ᠪᠠᠢᠨ\u180Eᠠ", "ᠮᠣᠩᠭᠣᠯ"}), A::Row, Language::Mvf, 1, 2, 2});
  // The iterator pair copies the first four of the five Tibetan words.
  samples.push_back({"_column", {tibetan.begin(), tibetan.begin() + 4}, A::List, Language::Bo, 1, 2, 2});
  samples.push_back({"_grid", tibetan_grid(), A::Grid, Language::Bo, 7, 2, 3});
  return samples;
}

// The suffix brings its own underscore: "_grid" in dark mode ends the name in "_dark_grid.png".
std::string skin_sample_file(Skin skin, bool dark, const SkinSample& sample) {
  return fmt::format("skin_{}_{}{}.png", setting_enum_name(skin), mode_name(dark), sample.suffix);
}

// Fields not set here keep CandidateView's defaults, the page index among them.
CandidateView skin_sample_view(const SkinSample& sample, const ThemeColors& palette) {
  CandidateView view;
  view.hovered = sample.hovered;
  view.skin = palette;
  view.candidates = entries_of(sample.candidates);
  view.selected = sample.selected;
  view.page_count = sample.page_count;
  view.has_more = sample.page_count > 1;  // page 0 of more than one
  view.dpi = kSkinSampleDpi;
  view.layout = sample.layout;
  view.script = sample.language;
  view.font_size = kSkinSampleFontSize;
  return view;
}

SampleReport render_skin_samples(const std::filesystem::path& folder, FontStore& store,
                                 const SkinSamplePainters& painters) {
  return SkinRun(folder, store, painters).run();
}

}  // namespace tavn
