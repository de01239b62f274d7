// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "samples/candidate_sample_steps.h"
#include "samples/candidate_sample_texts.h"
#include "samples/candidate_sample_view.h"
#include "samples/sample_candidates.h"
#include "samples/sample_output.h"

namespace tavn {
namespace {

// Paints a fixed table of candidate windows and writes each one as a PNG, adding a report line per
// sample. Each row is copied into a request, its texts become candidates, and the painted pixmap
// goes to the output folder. A sample that cannot be painted is reported as skipped and the loop
// goes on, whereas a failed write ends the run.
constexpr std::optional<std::uint64_t> kNoHover;

// The table fills these fields by position. selected and pages share a type, so swapping them here
// would still compile and silently exchange their values.
struct BuiltinSample {
  std::string_view file;
  std::string_view description;
  Language language;
  CandidateArrangement display;
  // Counted from zero, as selected is: 1 hovers the second candidate, and kNoHover leaves the list
  // without a hovered one.
  std::optional<std::uint64_t> hovered;
  bool button_hovered;
  std::uint64_t selected;
  std::uint64_t pages;
  bool dark;
  // Only a view: the strings belong to the sample text arrays, which must live as long as the
  // static table.
  std::span<const std::string> texts;
};

using enum CandidateArrangement;

const std::array<BuiltinSample, 9>& builtin_samples() {
  // As a function-local static the table is built on the first call, so it does not depend on the
  // order in which source files initialize their globals. The returned reference stays valid
  // afterwards.
  static const std::array<BuiltinSample, 9> samples = {{
      {"candidates_bo_paged.png", "横排 LTR 第 1/3 页 + 尾端 ▾", Language::Bo, Row, kNoHover, false, 0, 3, false,
       kBoSampleTexts},
      {"candidates_bo_paged_dark.png", "同上（深色）", Language::Bo, Row, kNoHover, false, 0, 3, true, kBoSampleTexts},
      {"candidates_bo_hover.png", "悬停第 2 条 + ▾ 悬停（选中态优先）", Language::Bo, Row, 1, true, 0, 3, false,
       kBoSampleTexts},
      {"candidates_ug_paged.png", "横排 RTL：▾ 在左缘", Language::Ug, Row, kNoHover, false, 0, 2, false,
       kUgSampleTexts},
      {"candidates_bo_column_paged.png", "竖列：▾ 独占底行贴右缘，第 3 条悬停", Language::Bo, List, 2, false, 1, 3,
       false, kBoSampleTexts},
      {"candidates_ug_column_paged.png", "竖列 RTL：▾ 底行贴左缘", Language::Ug, List, kNoHover, false, 0, 2, false,
       std::span(kUgSampleTexts).first(3)},
      {"candidates_mvf_paged.png", "mvf 竖排：▾ 占最右竖条、与列顶对齐，第 2 条悬停", Language::Mvf, Row, 1, false, 0,
       2, false, kMvfSampleTexts},
      {"candidates_bo_grid.png", "展开网格：带 ▴ 收起按钮，第 4 格悬停", Language::Bo, Grid, 3, false, 7, 3, false,
       bo_grid_sample_texts()},
      {"candidates_zh_paged.png", "zh（需系统 CJK 字体）", Language::Zh, Row, 1, true, 0, 3, false, kZhSampleTexts},
  }};
  return samples;
}

}  // namespace

Result<void> add_builtin_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines) {
  for (const BuiltinSample& sample : builtin_samples()) {
    CandidateSampleRequest request;
    request.hovered = sample.hovered;
    request.dark = sample.dark;
    request.candidates = sample_candidates(sample.texts);
    request.selected = sample.selected;
    request.page_count = sample.pages;
    request.button_hovered = sample.button_hovered;
    request.display = sample.display;
    request.language = sample.language;
    const std::optional<CandidateLayout> painted = paint_candidate_sample(request, store);
    if (!painted) {
      lines.push_back(fmt::format("– {:<34} 跳过：该语种字体不可用（{}）", sample.file, sample.description));
      continue;
    }
    if (Result<void> written = write_sample_png(folder, sample.file, painted->pixmap); !written) return written;
    // The file name is padded to 34 columns so the sizes line up, and the closing note appears
    // only when the layout reports an expand button.
    lines.push_back(fmt::format("✓ {:<34} {}×{}  {}{}", sample.file, painted->pixmap.width(), painted->pixmap.height(),
                                sample.description, painted->expand_button.present != 0 ? "（含 ▾ 命中区）" : ""));
  }
  return {};
}

}  // namespace tavn
