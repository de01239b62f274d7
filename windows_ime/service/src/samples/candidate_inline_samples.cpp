// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "samples/candidate_sample_steps.h"
#include "samples/candidate_sample_view.h"
#include "samples/inline_mixed_candidates.h"
#include "samples/sample_candidates.h"
#include "samples/sample_output.h"

namespace tavn {
namespace {

// Writes two Chinese sample pictures whose candidates have been mixed with inline entries for the
// typed query. The emoji face is tried once before the loop, and the result steers both the mixing
// and the painting. A sample that cannot be painted gets a skip line, while a failed write ends
// the run.
constexpr std::uint32_t kInlineSampleDpi = 144;

struct InlineSample {
  std::string_view file;
  std::string_view query;
  std::array<std::string, 5> texts;
};

const std::array<InlineSample, 2>& inline_samples() {
  static const std::array<InlineSample, 2> samples = {{
      {"candidates_zh_inline_ok.png", "ok", {"哦", "噢", "欧", "偶", "殴"}},
      {"candidates_zh_inline_sikao.png", "sikao", {"思考", "斯考", "司考", "私考", "四考"}},
  }};
  return samples;
}

}  // namespace

Result<void> add_inline_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines) {
  // Without an emoji face the samples are still made. Mixing and painting must get the same flag,
  // or the list and the way it is drawn would disagree about emoji.
  const bool with_emoji = load_emoji_face(store) != nullptr;
  for (const InlineSample& sample : inline_samples()) {
    CandidateSampleRequest request;
    request.candidates = inline_mixed_candidates(sample_candidates(sample.texts), sample.query, with_emoji, store);
    // One and a half times the 96 dpi that Windows treats as 100% scaling.
    request.dpi = kInlineSampleDpi;
    request.with_emoji = with_emoji;
    const std::optional<CandidateLayout> painted = paint_candidate_sample(request, store);
    if (!painted) {
      lines.push_back(fmt::format("– {:<34} 跳过：zh 字体不可用（{}）", sample.file, sample.query));
      continue;
    }
    if (Result<void> written = write_sample_png(folder, sample.file, painted->pixmap); !written) return written;
    std::vector<std::string_view> texts;
    // The report shows the list after mixing, not the five texts of the table. The views point
    // into request.candidates, which lives until the end of this pass.
    for (const Cand& candidate : request.candidates) texts.push_back(candidate.text);
    lines.push_back(fmt::format("✓ {:<34} {}×{}  {} → {}", sample.file, painted->pixmap.width(),
                                painted->pixmap.height(), sample.query, fmt::join(texts, " ")));
  }
  return {};
}

}  // namespace tavn
