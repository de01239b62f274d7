// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts the engine manager hands the engine call surface and takes back from it: NUL-terminated
// copies of the session's texts and lists, the context joined with U+001F, and the texts the call
// surface returns, taken over and released. Also the candidate record every query answers with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/base/utf8.h"

namespace tavn {

inline constexpr std::string_view kNulInModelArgument = "模型参数包含 NUL";

// One candidate row as the engine operations produce it and the session shows it.
struct EngineCandidate {
  std::optional<std::uint64_t> page_row;  // position on a Chinese candidate page, from 0
  std::string text;
  std::vector<std::string> segments;
  std::optional<std::string> p_text;
  // Absent when the engine manager builds the row; the session fills them.
  std::optional<std::string> display;
  std::optional<std::string> expression;
  std::optional<std::string> trace_label;  // the row's own label in choice traces
  double score = 0.0;
  std::uint64_t n = 0;
  std::uint32_t row_kind = 0;  // 0 engine row; the session's own rows have other kinds
  std::uint8_t flags = 0;
  std::optional<std::uint8_t> page_source;  // on Chinese pages: native 0, raw 1, overlay 2
};

// Row kinds of the session's own rows, as choice traces tell them apart.
inline constexpr std::uint32_t kEngineRow = 0;
inline constexpr std::uint32_t kCalculationRow = 1;
inline constexpr std::uint32_t kQuickDateTimeRow = 4;
inline constexpr std::uint32_t kEnglishRow = 5;

// NUL-terminated copies of texts with the pointer array the call surface reads.
class CStringList {
 public:
  CStringList() = default;
  explicit CStringList(std::vector<std::string> texts);
  CStringList(CStringList&& other) noexcept;
  CStringList& operator=(CStringList&& other) noexcept;
  CStringList(const CStringList&) = delete;
  CStringList& operator=(const CStringList&) = delete;

  const char* const* data() const { return pointers_.empty() ? nullptr : pointers_.data(); }
  std::uint64_t size() const { return pointers_.size(); }
  const std::string& operator[](std::size_t i) const { return texts_[i]; }

 private:
  void point();
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

// Every text copied in order; the first one holding a NUL gives "模型参数包含 NUL".
Result<CStringList> to_c_string_list(const std::vector<std::string>& texts);

// The texts joined with U+001F between neighbours (an empty list is the empty text); a NUL
// anywhere gives "模型参数包含 NUL".
Result<std::string> join_context_text(const std::vector<std::string>& texts);

// One text as the call surface takes it: "模型参数包含 NUL" when it holds a NUL.
Result<std::string> to_c_string(std::string_view text);

// Takes over a text the call surface returned and releases it on every path. Null means the call
// failed: the calling thread's last error of the call surface.
Result<std::string> take_native_text(char* text);

// Where a text stops being UTF-8, in the decoder's words.
inline std::string utf8_error_text(const Utf8Fault& fault) { return utf8_fault_text(fault); }

// Splits at every U+001F; an absent text gives no pieces.
std::vector<std::string> split_segments(const std::optional<std::string>& joined);
// The pieces joined with U+001F between neighbours, as split_segments reads them; no pieces give
// the empty text.
std::string join_segments(const std::vector<std::string>& segments);

}  // namespace tavn
