// SPDX-License-Identifier: Apache-2.0
#include "samples/statusbar_samples.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "language/language.h"
#include "settings/settings_values.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Paints the status bar in a set of states, over its backdrops and in the frames of its expanding
// animation, then adds the popup pictures to the same report. The lists of BarSample say what to
// paint; StatusBarRun turns each state into painter input, paints, writes the file and notes a
// line. A bar state the painter refuses is skipped with a note, but a refused animation frame, a
// failed write or a failed popup ends the run with its error. Files written before such a failure
// stay in the folder, though their lines are lost.
constexpr auto kEmojiItem = static_cast<std::uint8_t>(StatusItemKind::Emoji);
constexpr auto kSettingsItem = static_cast<std::uint8_t>(StatusItemKind::Settings);

// One state of the bar; what is not named is the ordinary zh bar: emoji shown, Chinese
// punctuation, light, 96 dpi, no backdrop, nothing hovered or pressed.
struct BarState {
  Language language = Language::Zh;
  StatusBarVoice voice = StatusBarVoice::Idle;
  bool latin_mode = false;
  bool chinese_punct = true;
  std::uint8_t hover = kNoStatusItem;
  std::uint8_t pressed = kNoStatusItem;
  bool dark = false;
  std::uint32_t dpi = 96;
  Backdrop backdrop = Backdrop::None;
};

// The file name goes to disk and into the report; the description appears in the report alone.
struct BarSample {
  std::string file;
  std::string description;
  BarState state;
};

std::vector<BarSample> fixed_samples() {
  // Starts from the default state and applies the change, so a row names just what differs from
  // the ordinary bar.
  const auto with = [](auto change) {
    BarState state;
    change(state);
    return state;
  };
  return {
      {"statusbar_finishing.png", "中文 · 识别收尾，原窗口接受后可再次开始",
       with([](BarState& s) { s.voice = StatusBarVoice::Finishing; })},
      {"statusbar_recording.png", "中文 · 录音中，点击结束",
       with([](BarState& s) { s.voice = StatusBarVoice::Recording; })},
      {"statusbar_zh.png", "中文 · 中文标点", BarState{}},
      {"statusbar_zh_en_punct.png", "中文 · 英文标点", with([](BarState& s) { s.chinese_punct = false; })},
      {"statusbar_latin.png", "英文直通（En 徽标，藏文语种）", with([](BarState& s) {
         // Latin mode is set on top of a language, so the bar still carries Tibetan as its
         // language here.
         s.language = Language::Bo;
         s.latin_mode = true;
       })},
      {"statusbar_mvf_hover_emoji.png", "传统蒙古文 · 悬停表情", with([](BarState& s) {
         s.language = Language::Mvf;
         s.hover = kEmojiItem;
       })},
      {"statusbar_ug_dark_pressed.png", "维吾尔文 · 深色 · 按下设置", with([](BarState& s) {
         s.language = Language::Ug;
         s.pressed = kSettingsItem;
         s.dark = true;
       })},
      {"statusbar_kk.png", "哈萨克文", with([](BarState& s) { s.language = Language::KkArab; })},
      {"statusbar_zh_200.png", "中文 · 200% DPI", with([](BarState& s) { s.dpi = 192; })},
  };
}

std::string_view mode_name(bool dark) { return dark ? "dark" : "light"; }

// Every backdrop after none, each light then dark, with the emoji item hovered; then tianshan at
// 200 % in Uyghur with settings pressed.
std::vector<BarSample> backdrop_samples() {
  std::vector<BarSample> samples;
  // Walks the numeric ids with both ends included, so the backdrops from Grassland to Garden must
  // be numbered without gaps, and one added after Garden is not painted until the end is moved.
  // The last id must stay below 255: the 8-bit counter would wrap to 0 and the loop would not end.
  for (auto id = static_cast<std::uint8_t>(Backdrop::Grassland); id <= static_cast<std::uint8_t>(Backdrop::Garden);
       ++id) {
    const auto backdrop = static_cast<Backdrop>(id);
    const std::string_view name = setting_enum_name(backdrop);
    for (const bool dark : {false, true}) {
      // A fresh state for each picture, so nothing carries over from the previous one.
      BarState state;
      state.backdrop = backdrop;
      state.hover = kEmojiItem;
      state.dark = dark;
      samples.push_back({fmt::format("statusbar_backdrop_{}_{}.png", name, mode_name(dark)),
                         fmt::format("背景 {} · {} · 悬停表情", name, mode_name(dark)), state});
    }
  }
  BarState tianshan;
  tianshan.language = Language::Ug;
  tianshan.backdrop = Backdrop::Tianshan;
  tianshan.pressed = kSettingsItem;
  // 192 is twice the default 96 dpi, the 200 % in the name.
  tianshan.dpi = 192;
  samples.push_back({"statusbar_backdrop_tianshan_ug_200.png", "背景天山 · 维吾尔文 · 200% · 按下设置", tianshan});
  return samples;
}

// One run's state. The folder, store and painters are references and must outlive it; the
// interface texts are fetched once at construction and reused for each bar. run moves the lines
// out, so an object serves one run.
class StatusBarRun {
 public:
  StatusBarRun(const std::filesystem::path& folder, FontStore& store, const StatusBarSamplePainters& painters)
      : folder_(folder), store_(store), painters_(painters), strings_(current_ui_string_tables()) {}

  SampleReport run() {
    // The braced list builds both sample lists before the first bar is painted and keeps them
    // alive for the whole loop.
    for (const std::vector<BarSample>& samples : {fixed_samples(), backdrop_samples()}) {
      for (const BarSample& sample : samples) {
        if (Result<void> done = state_sample(sample); !done) return std::unexpected(done.error());
      }
    }
    for (const bool dark : {false, true}) {
      if (Result<void> done = animation(dark); !done) return std::unexpected(done.error());
    }
    // Popups come last and report in their own lines; on failure their error is returned unchanged
    // and the bar lines gathered so far are dropped.
    SampleReport popups = render_popup_samples(folder_, store_, painters_.popups);
    if (!popups) return popups;
    // The move iterators take the strings over instead of copying them; popups is not used
    // afterwards.
    lines_.insert(lines_.end(), std::make_move_iterator(popups->begin()), std::make_move_iterator(popups->end()));
    return std::move(lines_);
  }

 private:
  // The bar's colours come from the tool colours the way the status bar window takes them.
  StatusBarInput input_of(const BarState& state) const {
    // This reads the preview theme variable again for each bar, so the app theme chosen there
    // colours these samples too.
    const ToolWindowColors tool = preview_tool_colors(state.dark);
    StatusBarInput input;
    input.strings = strings_;
    input.dpi = state.dpi;
    input.colors = status_bar_colors(tool);
    // Taken from the resolved palette rather than from the state, so the flag agrees with the
    // colours passed beside it.
    input.dark = tool.theme.dark;
    input.backdrop = state.backdrop;
    input.hover_kind = state.hover;
    input.pressed_kind = state.pressed;
    input.language = static_cast<std::uint8_t>(state.language);
    input.voice = state.voice;
    // Fixed to shown, so the samples that hover the emoji item have that item to highlight.
    input.show_emoji = true;
    input.latin_mode = state.latin_mode;
    input.chinese_punct = state.chinese_punct;
    return input;
  }

  Result<void> state_sample(const BarSample& sample) {
    // The first flag asks for the compact form, as the animation below shows; these samples take
    // the full bar.
    const std::optional<StatusBarPaint> bar = painters_.status_bar(input_of(sample.state), store_, false, false);
    if (!bar) {
      lines_.push_back(fmt::format("– {:<34} 跳过：渲染失败（{}）", sample.file, sample.description));
      return {};
    }
    if (Result<void> written = write_sample_png(folder_, sample.file, bar->picture); !written) return written;
    // The line gives the bar's own width and height, the description and the number of items laid
    // out, for example "50×20  … · 4 格" for a bar of 50 by 20 with four items.
    lines_.push_back(fmt::format("✓ {:<34} {}×{}  {} · {} 格", sample.file, bar->width, bar->height,
                                 sample.description, bar->items.size()));
    return {};
  }

  Result<void> write_frame(std::string_view file_name, const Pixmap& picture) {
    if (Result<void> written = write_sample_png(folder_, file_name, picture); !written) return written;
    lines_.push_back(fmt::format("✓ {:<34} {}×{}", file_name, picture.width(), picture.height()));
    return {};
  }

  // The bar anchored at its right edge, growing from the label alone to every item.
  Result<void> animation(bool dark) {
    // Only the mode differs from the ordinary bar. Compact and expanded are painted from the same
    // input, so the flags alone set them apart and the fade joins two forms of one state.
    BarState state;
    state.dark = dark;
    const StatusBarInput input = input_of(state);
    const std::optional<StatusBarPaint> compact = painters_.status_bar(input, store_, true, true);
    if (!compact) return std::unexpected("紧凑状态条渲染失败");
    const std::optional<StatusBarPaint> expanded = painters_.status_bar(input, store_, false, true);
    if (!expanded) return std::unexpected("展开状态条渲染失败");
    // 0.5 is the midpoint between the two forms. The fade needs both finished pictures, and all
    // three frames exist before the first is written, so a painting failure leaves no file of this
    // mode's animation.
    const std::optional<StatusBarPaint> half = painters_.cross_fade(*compact, *expanded, 0.5F, true, input.dpi);
    if (!half) return std::unexpected("展收动画渲染失败");
    const std::string_view mode = mode_name(dark);
    if (Result<void> done = write_frame(fmt::format("statusbar_compact_{}.png", mode), compact->picture); !done) {
      return done;
    }
    if (Result<void> done = write_frame(fmt::format("statusbar_expand_right_{}.png", mode), expanded->picture);
        !done) {
      return done;
    }
    // The last write's result is the result of the whole step; the two before it return early on
    // failure.
    return write_frame(fmt::format("statusbar_reveal_half_{}.png", mode), half->picture);
  }

  const std::filesystem::path& folder_;
  FontStore& store_;
  const StatusBarSamplePainters& painters_;
  const UiTables strings_;
  std::vector<std::string> lines_;
};

}  // namespace

// The run object lasts for this one expression, so the references it keeps to the arguments stay
// valid throughout.
SampleReport render_statusbar_samples(const std::filesystem::path& folder, FontStore& store,
                                      const StatusBarSamplePainters& painters) {
  return StatusBarRun(folder, store, painters).run();
}

}  // namespace tavn
