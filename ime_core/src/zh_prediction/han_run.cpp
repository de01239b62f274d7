// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn {
namespace {

bool is_blank(char32_t c) { return c == U'\t' || c == U' ' || c == 0x3000; }

bool ends_sentence(char32_t c) {
  switch (c) {
    case U'\n': case U'\r': case U'!': case U';': case U'?':
    case 0x3002: case 0x2026: case 0xFF01: case 0xFF1B: case 0xFF1F:
      return true;
    default:
      return false;
  }
}

bool is_digit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19); }

// One forward walk finds the trailing run and what lies before it, so nothing walks backwards
// through UTF-8. A byte that begins no well-formed sequence is one character that is not Chinese.
struct RunScan {
  std::size_t run_start = 0;
  bool has_before = false;          // some character precedes the run
  char32_t before = 0;              // the character right before the run
  bool has_nonblank_before = false;
  char32_t nonblank_before = 0;     // the last character before the run that is not a blank
};

RunScan scan_trailing_run(std::string_view text) {
  RunScan scan;
  bool in_run = false;
  bool seen = false;
  char32_t last = 0;
  bool seen_nonblank = false;
  char32_t last_nonblank = 0;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    const std::size_t offset = walk.offset();
    const char32_t c = walk.next(bytes);
    if (is_chinese_character(c)) {
      if (!in_run) {
        in_run = true;
        scan = {offset, seen, last, seen_nonblank, last_nonblank};
      }
    } else {
      in_run = false;
    }
    seen = true;
    last = c;
    if (!is_blank(c)) {
      seen_nonblank = true;
      last_nonblank = c;
    }
  }
  if (!in_run) scan = {text.size(), seen, last, seen_nonblank, last_nonblank};
  return scan;
}

bool after_digit(const RunScan& scan) { return scan.has_before && is_digit(scan.before); }

}  // namespace

ContextRun context_run(const PredictionContext& context) {
  const RunScan scan = scan_trailing_run(context.text);
  return {
      {std::string_view(context.text).substr(scan.run_start), scan.run_start == 0 && context.document_start},
      scan.has_before ? scan.has_nonblank_before && ends_sentence(scan.nonblank_before) : context.document_start,
      after_digit(scan),
  };
}

HanRun trailing_han_run(const PredictionContext& context) { return context_run(context).run; }

bool han_run_starts_sentence(const PredictionContext& context) { return context_run(context).starts_sentence; }

bool han_run_after_digit(std::string_view text) { return after_digit(scan_trailing_run(text)); }

bool has_non_han_character(std::string_view text) {
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    if (!is_chinese_character(walk.next(bytes))) return true;
  }
  return false;
}

}  // namespace tavn
