// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_message_lines.h"

#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Cuts a message into lines by filling each one greedily. hud_message_lines splits at line feeds
// and passes every piece, even an empty one, to wrap_into, which adds one code point at a time and
// measures the whole line again, since shaping can change the advance of what came before.
void wrap_into(std::string_view paragraph, float limit, float size, FontStore& store,
               std::vector<std::string>& lines) {
  std::string line;
  std::string_view rest = paragraph;
  while (!rest.empty()) {
    std::string_view bytes;
    take_code_point(rest, bytes);
    std::string longer = line;
    longer.append(bytes);
    if (!line.empty() && text_advance(store, longer, size, 0) > limit) {
      lines.push_back(std::move(line));
      line.assign(bytes);
    } else {
      line = std::move(longer);
    }
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> hud_message_lines(std::string_view text, float limit, float size, FontStore& store) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t feed = text.find('\n');
    // Without a line feed, npos makes substr take all that is left.
    wrap_into(text.substr(0, feed), limit, size, store, lines);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace tavn
