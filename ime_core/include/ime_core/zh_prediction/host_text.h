// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text before the caret as prediction reads it: cut to its last 64 UTF-16 units (never inside
// a surrogate pair), the run of Chinese characters at its end, whether that run begins a sentence
// or follows a digit; and the quoting of text values in prediction JSON.
// Chinese characters are those of is_chinese_character. Ill-formed UTF-8 is first made well formed
// by utf8_lossy, so a context always holds well-formed text; the run walks treat an ill-formed
// byte as a character that is not Chinese.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

inline constexpr std::size_t kPredictionContextUtf16Units = 64;

struct PredictionContext {
  std::string text;  // UTF-8, at most 64 UTF-16 units when made by the functions below
  bool document_start = false;  // the text begins at the start of the host document
  friend bool operator==(const PredictionContext&, const PredictionContext&) = default;
};

// The last 64 units; a low surrogate at the cut (or at the start of an uncut text) is dropped. The
// flag survives only when nothing was cut or dropped. Any other unpaired surrogate fails with
// "invalid_nonleading_utf16_surrogate".
PredictionResult<PredictionContext> host_text_tail_utf8(std::u16string_view units, bool document_start);

// The same for text that arrives as UTF-8.
PredictionResult<PredictionContext> host_text_tail_from_utf8(std::string_view text, bool document_start);

// The context's text followed by more text, cut by the rule of host_text_tail_utf8.
PredictionResult<PredictionContext> extend_prediction_context(const PredictionContext& context,
                                                              std::string_view more);

// One context extended by many texts in turn, as the search extends the request's context by
// each node's surface: what every extension shares is worked out once.
class ContextExtension {
 public:
  explicit ContextExtension(const PredictionContext& base);  // kept by reference

  // extend_prediction_context(base, more), written over `out` so that its buffer is reused.
  void extend(std::string_view more, PredictionContext& out) const;

 private:
  const PredictionContext& base_;
  bool base_valid_;
  std::size_t base_units_;
};

// UTF-16 units of UTF-8 text counted from its bytes alone: a four-byte lead counts 2, any other
// byte that is not a continuation byte 1.
std::size_t utf16_length_of_utf8(std::string_view text);

struct HanRun {
  std::string_view text;  // a slice of the context's text
  bool starts_document = false;
};

// The longest suffix of Chinese characters; it starts the document when it is the whole text and
// the context's flag is set.
HanRun trailing_han_run(const PredictionContext& context);

bool han_run_starts_sentence(const PredictionContext& context);
bool han_run_after_digit(std::string_view text);

// All three of the above from one walk over the text.
struct ContextRun {
  HanRun run;
  bool starts_sentence = false;  // han_run_starts_sentence
  bool after_digit = false;      // han_run_after_digit of the context's text
};
ContextRun context_run(const PredictionContext& context);
bool has_non_han_character(std::string_view text);

// The JSON string literal of prediction output: \t \n \r \" \\ and \u00xx (lower case) for the
// other controls; everything else, U+007F included, as it is. Its own escaper, not json_quote_string.
std::string json_quote_string_ctl(std::string_view text);

}  // namespace tavn
