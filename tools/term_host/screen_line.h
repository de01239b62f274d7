// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the terminal host shows of a session after each key: the document with its caret, the
// composition and the candidate page, as one line.
#include <cstdint>
#include <string>
#include <vector>

#include "ipc/messages.h"
#include "term_host/document.h"

namespace tavn {

// Whether an answer says anything of the composition or its page; the empty answer of a key
// release and a commit's acknowledgement do not.
bool tells_composition(const response::KeyResponse& answer);

struct ScreenView {
  std::string composing;
  std::vector<Cand> candidates;
  std::uint32_t selected = 0;
  std::uint32_t page = 0;
  std::uint32_t page_count = 0;
  bool has_more = false;

  // The answer's composition and page taken over, unless it tells nothing of them.
  void take(const response::KeyResponse& answer);
};

// "你好|  ‹ni'hao›  [1.你好] 2.你 3.好  1/2+", then "  ! <notice>" for each notice.
std::string screen_line(const Document& document, const ScreenView& view, const std::vector<std::string>& notices);

}  // namespace tavn
