// SPDX-License-Identifier: Apache-2.0
#include "control/translation_chunks.h"

#include "ime_core/base/utf8.h"

namespace tavn::settings_control {
namespace {

// The lines are views into text. What follows the last "\n" is always a line, even an empty one:
// "a\r\nb\n" gives "a", "b" and "". A "\r" at the very end, with no "\n" after it, is kept.
std::vector<std::string_view> page_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      return lines;
    }
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
}

// The byte length of the first count characters of text (all of it when shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
  std::string_view rest = text;
  std::string_view bytes;
  // Each step shortens rest by one character, so the length wanted is what rest has lost, and a
  // cut falls between characters.
  for (std::size_t taken = 0; taken < count && !rest.empty(); ++taken) (void)take_code_point_or_byte(rest, bytes);
  return text.size() - rest.size();
}

class ChunkBuilder {
 public:
  void add_line(std::string_view line) {
    const std::size_t chars = count_chars(line);
    if (chars > kTranslationChunkChars) {
      // The gathered chunk is closed first so that the chunks keep the order of the text.
      close();
      cut_long_line(line);
      return;
    }
    // The extra 1 is the joining "\n". Lines of 2000 and 2999 characters make one chunk of exactly
    // 5000; with 2000 and 3000 the sum is 5001 and the second line starts a new chunk.
    if (open_ && chars_ + 1 + chars <= kTranslationChunkChars) {
      current_ += '\n';
      current_ += line;
      chars_ += 1 + chars;
      return;
    }
    close();
    current_ = std::string(line);
    chars_ = chars;
    open_ = true;
  }

  std::vector<std::string> finish() {
    close();
    return std::move(chunks_);
  }

 private:
  void close() {
    if (open_ && !trim_unicode_white_space(current_).empty()) chunks_.push_back(std::move(current_));
    // current_ may have been moved from just above, so it is cleared before it is used again.
    current_.clear();
    chars_ = 0;
    open_ = false;
  }

  // A line of 12000 characters gives pieces of 5000, 5000 and 2000. The last piece is not left
  // open, so the next line starts its own chunk.
  void cut_long_line(std::string_view line) {
    while (!line.empty()) {
      const std::size_t bytes = prefix_bytes(line, kTranslationChunkChars);
      chunks_.emplace_back(line.substr(0, bytes));
      line.remove_prefix(bytes);
    }
  }

  std::vector<std::string> chunks_;
  std::string current_;
  std::size_t chars_ = 0;
  // Tells a chunk that began with an empty line from no chunk at all, since current_ is empty in
  // both. Without it the "\n" after a leading empty line would be lost.
  bool open_ = false;
};

}  // namespace

std::vector<std::string> translation_chunks(std::string_view text) {
  ChunkBuilder builder;
  for (const std::string_view line : page_lines(text)) builder.add_line(line);
  return builder.finish();
}

}  // namespace tavn::settings_control
