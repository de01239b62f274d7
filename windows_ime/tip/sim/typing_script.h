// SPDX-License-Identifier: Apache-2.0
#pragma once
// A key script with focus moves in it: "ni{doc:2}hao{space}{doc:1}" is the keys "ni", the focus
// on document 2, the keys "hao{space}", the focus back on document 1. The keys themselves are left
// as written, for the key script's own reader.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::sim {

struct ScriptStep {
  std::string keys;           // when document is 0
  std::size_t document = 0;   // 1-based: the focus moves to that document
  bool operator==(const ScriptStep&) const = default;
};

// The steps in order; the error names the first {doc:...} that is not a document from 1 to
// documents.
std::expected<std::vector<ScriptStep>, std::string> split_focus_moves(std::string_view script, std::size_t documents);

}  // namespace tavn::sim
