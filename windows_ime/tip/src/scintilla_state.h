// SPDX-License-Identifier: Apache-2.0
#pragma once
// One reading of what a Scintilla editor says of its document and selection, taken before the
// native editor bridge acts and again after, to see that nothing moved in between.
#include <cstdint>

namespace tavn::tip {

struct ScintillaState {
  std::int64_t document = 0;
  std::int64_t caret = -1;
  std::int64_t anchor = -1;
  std::int64_t length = -1;
  std::int64_t selections = 0;
  std::int64_t code_page = 0;
  std::int64_t selection_mode = 0;
  bool read_only = false;
};

ScintillaState ReadScintillaState(std::uint64_t window);

// The editor's main selection has no virtual space, its IME works in a window of its own, the
// selection is a stream and the document may be written: SCI_REPLACESEL writes what is asked.
bool ScintillaAcceptsInsert(std::uint64_t window);

}  // namespace tavn::tip
