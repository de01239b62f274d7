// SPDX-License-Identifier: Apache-2.0
#pragma once
// A composition's input progress: the raw key string with the segments some reading of it chose,
// proved to describe that string and cut into contiguous spans for the service's key handling.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/pinyin/key_parse.h"

namespace tavn {

struct PreviewSpan {
  std::string text;
  std::uint64_t start = 0;  // byte offsets into the raw input, start < end
  std::uint64_t end = 0;
  SegmentKind kind = SegmentKind::raw;
  friend bool operator==(const PreviewSpan&, const PreviewSpan&) = default;
};

// The raw input cut into spans that cover it from 0 to its length, in order, without gaps.
struct InputPreview {
  std::string keys;  // a copy of the raw input
  std::vector<PreviewSpan> spans;
  friend bool operator==(const InputPreview&, const InputPreview&) = default;
};

// Checks that the segments, in order, describe stretches of the raw input (a cross head followed by
// its tail counts as one "corrected" piece) and fills what they leave uncovered with raw and
// separator spans.
Result<InputPreview> check_input_progress(std::string_view raw, std::span<const InputSegment* const> segments,
                                          const CancelFlag* cancel);
Result<InputPreview> check_input_progress(std::string_view raw, std::span<const InputSegment> segments,
                                          const CancelFlag* cancel);
Result<InputPreview> check_input_progress(std::string_view raw, std::span<const SharedSegment> segments,
                                          const CancelFlag* cancel);

// Appends spans for raw[from, to): each run of apostrophes a "separator", each run of anything else
// "raw".
Result<void> fill_input_gap(std::string_view raw, std::vector<PreviewSpan>& spans, std::uint64_t from,
                            std::uint64_t to, const CancelFlag* cancel);

}  // namespace tavn
