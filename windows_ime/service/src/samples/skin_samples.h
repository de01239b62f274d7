// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window in every skin, light and dark, with five lists that cover the scripts and
// layouts of the input method, then the emoji and clipboard panels in every app theme. The
// painters are reached through seams so that a test can make one of them give nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/candidate_window_layout.h"
#include "gfx/font_store.h"
#include "samples/panel_sample_painters.h"
#include "samples/sample_output.h"
#include "gfx/theme_palette.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "render/candidate_painter.h"

namespace tavn {

inline constexpr std::uint32_t kSkinSampleDpi = 192;
inline constexpr std::uint8_t kSkinSampleFontSize = 18;

struct SkinSamplePainters {
  std::function<std::optional<CandidateLayout>(const CandidateView&, FontStore&)> candidate_window =
      [](const CandidateView& view, FontStore& store) { return paint_candidate_window(view, store); };
  PanelSamplePainters panels;
};

// One of the five candidate lists every skin is painted with; always page 0.
struct SkinSample {
  std::string_view suffix;  // after "skin_<skin>_<mode>" in the file name
  std::vector<Cand> candidates;
  CandidateArrangement layout = CandidateArrangement::Row;
  Language language = Language::Zh;
  std::uint64_t selected = 0;
  std::uint64_t page_count = 1;
  std::optional<std::uint64_t> hovered;
};

// The five lists in the order they are written.
std::vector<SkinSample> skin_samples();

// "skin_<skin>_<mode><suffix>.png".
std::string skin_sample_file(Skin skin, bool dark, const SkinSample& sample);

// What the candidate window painter is asked to draw for the sample in the palette.
CandidateView skin_sample_view(const SkinSample& sample, const ThemeColors& palette);

// 130 candidate windows (skin by skin, light then dark, the five lists each), then the emoji and
// clipboard panels of every app theme light then dark. A window the painter refuses is skipped
// with a line saying so; a panel that fails or a file that cannot be written ends the run.
SampleReport render_skin_samples(const std::filesystem::path& folder, FontStore& store,
                                 const SkinSamplePainters& painters = {});

}  // namespace tavn
