// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/code_point_walk.h"

namespace tavn {

namespace {

// Splits text into runs of Mongolian code points and everything else, and rewrites the runs alone;
// other bytes are copied as they stand. A run is looked up whole in the table's words, then
// checked against the keep entries, and only then gets U+1836 U+180B put before some of its
// U+1822. Each outcome goes through finish, which adds the Android form when asked. The slot holds
// the shared table behind read and write guards, and a conversion keeps its read guard until the
// text is done.
constexpr bool in_mongolian_run(char32_t c) {
  return (c >= 0x1800 && c <= 0x18AF) || c == 0x200C || c == 0x200D || c == 0x202F;
}
// Passed over when the letters around U+1822 are looked for.
constexpr bool is_transparent(char32_t c) { return (c >= 0x180A && c <= 0x180D) || c == 0x200C || c == 0x200D; }
constexpr bool is_selector(char32_t c) { return c >= 0x180B && c <= 0x180D; }

// Keeps a reference to the table, which must outlive it, and reuses its two buffers from run to
// run, so one instance cannot serve two threads at once.
class RunRewriter {
 public:
  RunRewriter(const Gb2010Table& table, bool android) : table_(table), android_(android) {}

  void convert(const std::u32string& run, std::string& out) {
    // Without words and flags the U+1822 rule is off as well, even for the vowels that need no
    // flag.
    if (table_.words.empty() && table_.flags.empty()) {
      finish(run, out);
      return;
    }
    run_text_.clear();
    append_code_points(run_text_, run);
    if (auto it = table_.words.find(run_text_); it != table_.words.end()) {
      // The word map's value is final text; the android rules still see it.
      finish(decode_code_points(it->second), out);
      return;
    }
    // An entry of keep must equal the whole run, while a pattern may occur anywhere inside it.
    bool kept = table_.keep.contains(run_text_) ||
                std::any_of(table_.keep_patterns.begin(), table_.keep_patterns.end(),
                            [&](const std::string& p) { return run_text_.find(p) != std::string::npos; });
    if (kept) {
      finish(run, out);
      return;
    }
    rewritten_.clear();
    for (std::size_t i = 0; i < run.size(); ++i) {
      // The test reads the source run, not rewritten_, so inserted letters never influence a later
      // decision.
      if (run[i] == 0x1822 && needs_y_before_i(run, i)) {
        rewritten_.push_back(0x1836);
        rewritten_.push_back(0x180B);
      }
      rewritten_.push_back(run[i]);
    }
    finish(rewritten_, out);
  }

 private:
  bool needs_y_before_i(const std::u32string& run, std::size_t i) const {
    std::size_t before = i;
    while (before > 0 && is_transparent(run[before - 1])) --before;
    if (before == 0) return false;
    std::size_t letter = before - 1;
    std::size_t after = i + 1;
    while (after < run.size() && is_transparent(run[after])) ++after;
    // The lower bound shuts out U+1820 to U+1827, so U+1822 directly before another of these
    // letters gets nothing inserted.
    if (after == run.size() || run[after] < 0x1828 || run[after] > 0x1877) return false;
    switch (run[letter]) {
      case 0x1820:
      case 0x1821:
      case 0x1823:
      case 0x1824:
        return true;
      case 0x1825:
      case 0x1826: {
        // The flag key runs from two code points before the letter to three after U+1822, cut at
        // the ends of the run. With letter 3, i 4 and ten code points it covers 1 to 7.
        // Transparent code points count here, and a window without an entry means no insertion.
        std::size_t from = letter >= 2 ? letter - 2 : 0;
        std::size_t to = std::min(run.size(), i + 4);
        std::string window;
        append_code_points(window, std::u32string_view(run).substr(from, to - from));
        auto it = table_.flags.find(window);
        return it != table_.flags.end() && it->second;
      }
      default:
        return false;
    }
  }

  void finish(std::u32string_view result, std::string& out) const {
    if (!android_) {
      append_code_points(out, result);
      return;
    }
    if (result == U"\u1824\u1824" || result == U"\u1826\u1826") {
      out.append("\xE2\x80\x8D");  // U+200D
      append_code_points(out, result);
      return;
    }
    separator_pass(result, out);
  }

  // The Android form: U+202F between a word and its suffix, with the joiners that systems need.
  static void separator_pass(std::u32string_view r, std::string& out) {
    std::size_t n = r.size();
    for (std::size_t i = 0; i < n; ++i) {
      char32_t c = r[i];
      if (c != 0x180E && c != 0x202F) {
        append_utf8(out, c);
        continue;
      }
      // U+180E stays only before a final U+1820 or U+1821, where final means the end of the run or
      // another separator. So 180E 1820 180B at the end becomes 180E 1820.
      if (c == 0x180E && i + 1 < n && (r[i + 1] == 0x1820 || r[i + 1] == 0x1821)) {
        std::size_t after = i + 2;
        if (after < n && is_selector(r[after])) ++after;
        if (after == n || r[after] == 0x202F || r[after] == 0x180E) {
          // The separated final a or e: its selector is dropped.
          append_utf8(out, 0x180E);
          append_utf8(out, r[i + 1]);
          // The loop's own step then lands on `after`, so a separator found there is still handled
          // itself.
          i = after - 1;
          continue;
        }
      }
      // Any other separator, U+180E included, comes out as U+202F.
      append_utf8(out, 0x202F);
      if (i + 1 >= n) continue;
      char32_t next = r[i + 1];
      // Here just the joiner is written and the letter follows in the next round; the branch below
      // writes the letter itself and must step over it.
      if (next == 0x1822 || next == 0x1824 || next == 0x1826) {
        append_utf8(out, 0x200D);
      } else if ((next == 0x1820 || next == 0x1833 || next == 0x1836) && !(i + 2 < n && is_selector(r[i + 2]))) {
        append_utf8(out, next);
        append_utf8(out, 0x180B);
        ++i;
      }
    }
  }

  const Gb2010Table& table_;
  bool android_;
  std::string run_text_;
  std::u32string rewritten_;
};

}  // namespace

std::string gb2010_convert(const Gb2010Table& table, std::string_view text, bool android) {
  if (text.empty()) return {};
  // Nothing could change in this case. With android set the separators still have to be rewritten,
  // so the shortcut does not apply.
  if (!android && table.words.empty() && table.flags.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  RunRewriter rewriter(table, android);
  std::u32string run;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    char32_t c = walk.next(bytes);
    if (c != kNoCodePoint && in_mongolian_run(c)) {
      run.push_back(c);
      continue;
    }
    if (!run.empty()) {
      rewriter.convert(run, out);
      run.clear();
    }
    out.append(bytes);
  }
  // A run that reaches the end of the text has no later code point to flush it.
  if (!run.empty()) rewriter.convert(run, out);
  return out;
}

bool Gb2010TableSlot::install(std::shared_ptr<const Gb2010Table> table) {
  auto guard = slot_.write();
  if (!guard) return false;
  **guard = std::move(table);
  return true;
}

std::string Gb2010TableSlot::convert_guarded(std::string_view text) const {
  auto guard = slot_.read();
  if (!guard || !**guard) return std::string(text);
  return gb2010_convert(***guard, text, false);
}

// A missing table is replaced by an empty one, so the Android form is still applied; only a failed
// guard returns the text unchanged.
std::string Gb2010TableSlot::convert_locked(std::string_view text) const {
  static const Gb2010Table kEmptyTable;
  auto guard = slot_.read();
  if (!guard) return std::string(text);
  const Gb2010Table& table = **guard ? ***guard : kEmptyTable;
  return gb2010_convert(table, text, true);
}

Gb2010TableSlot& gb2010_table_slot() {
  static Gb2010TableSlot slot;
  return slot;
}

std::string gb2010_convert_guarded(std::string_view text) { return gb2010_table_slot().convert_guarded(text); }

std::string gb2010_convert_locked(std::string_view text) { return gb2010_table_slot().convert_locked(text); }

}  // namespace tavn
