// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of a range, read in pieces: whole, for comparisons with what a write expects, or up to
// a limit, for reads that must stay small on every key.
#include <cstdint>
#include <optional>
#include <string>

#include "tip/tsf/document.h"

namespace tavn::tip {

// None when a read fails.
std::optional<std::u16string> ReadWholeRange(tsf::ITfRange* range, tsf::TfEditCookie cookie);

// The whole document, from the context's start to its end; false when a read fails.
bool ReadDocumentText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string& text);

// The range's text when it holds at most limit units; false for a longer range, a limit above
// 0x7FFFFFFF, a missing range or a failed read.
bool ReadRangeText(tsf::ITfRange* range, tsf::TfEditCookie cookie, std::uint64_t limit, std::u16string& text);

}  // namespace tavn::tip
