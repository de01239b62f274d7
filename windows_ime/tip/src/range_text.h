#pragma once
// The whole text of a range, read in pieces, for comparisons with what a write expects.
#include <optional>
#include <string>

#include "tip/tsf/document.h"

namespace tavn::tip {

// None when a read fails.
std::optional<std::u16string> ReadWholeRange(tsf::ITfRange* range, tsf::TfEditCookie cookie);

}  // namespace tavn::tip
