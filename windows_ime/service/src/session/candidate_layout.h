// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window's layout of a session's list through its skin: prepared once per list and
// settings, laid out again for every selection.
#include <memory>

#include "render/candidate_layout.h"
#include "session/input_session.h"

namespace tavn {

struct CandidateLayoutKey {
  std::uint64_t generation = 0;
  float candidate_width = 0.0F;
  CandidateOrientation orientation = CandidateOrientation::Horizontal;
  std::uint8_t font_size = 0;
  bool emoji_font = false;
  std::uint8_t padding = 0;
  std::uint8_t corner_radius = 0;
  Skin skin = Skin::Paper;
  bool dark = false;
  friend bool operator==(const CandidateLayoutKey&, const CandidateLayoutKey&) = default;
};

struct SessionLayoutCache {
  CandidateLayoutKey key;
  std::size_t candidate_count = 0;
  CandidateLayoutCache layout;
};

CandidateTextLayout layout_candidate_page(SessionComposition& session);

// The candidates the layout shows: its page's range, or none for an empty layout.
PageRange shown_range(const CandidateTextLayout& layout);

}  // namespace tavn
