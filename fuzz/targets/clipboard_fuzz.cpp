// SPDX-License-Identifier: Apache-2.0
// clipboard.json and client-config.json texts as the start-up load takes them: any text gives the
// items or none; the history made of them keeps its limits, and its file text reads back as the
// same items. A cached configuration reads or fails with words. The same bytes as a CF_UNICODETEXT
// block another program put on the clipboard (little-endian units, an odd last byte no unit): the
// text up to the first NUL, well-formed, one unit for each unit it came from.
#include <algorithm>
#include <string>

#include "ime_core/base/utf8.h"
#include "net_records/client_config.h"
#include "net_records/clipboard_history.h"
#include "net_records/clipboard_text.h"
#include "support/fuzz_input.h"

namespace {

bool is_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

void check_unicode_block(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::optional<std::string> text = clipboard_unicode_text(units);
  const std::u16string_view before_nul = std::u16string_view(units).substr(0, units.find(u'\0'));
  CHECK(text.has_value() == !before_nul.empty());
  if (!text) return;
  CHECK(is_valid_utf8(*text) && text->find('\0') == std::string::npos);
  // A pair stays two units, a lone surrogate becomes the one unit U+FFFD, the rest is kept.
  const std::u16string again = utf16_units_next(*text);
  CHECK(again.size() == before_nul.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    CHECK(is_surrogate(before_nul[i]) ? (again[i] == 0xFFFD || again[i] == before_nul[i]) : again[i] == before_nul[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  check_unicode_block(data, size);
  const std::string_view text = tavn::fuzz::as_text(data, size);
  if (auto items = parse_clipboard_text(text)) {
    ClipboardHistory history;
    history.limit = 3;
    for (ClipItem& item : *items) {
      const std::string clamped = clamp_clip_text(item.text);
      CHECK(std::string_view(item.text).starts_with(clamped) && count_chars(clamped) <= kClipTextMaxChars);
      if (!item.src || item.src->empty()) item.src.reset();
      history.items.push_back(std::move(item));
    }
    const auto again = parse_clipboard_text(clipboard_history_text(history));
    CHECK(again && again->size() == history.items.size());
    for (std::size_t i = 0; i < again->size(); ++i) CHECK((*again)[i] == history.items[i]);
    ClipboardHistory trimmed = history;
    trim_clip_history(trimmed);
    CHECK(trimmed.items.size() <= trimmed.limit ||
          std::ranges::all_of(trimmed.items, [](const ClipItem& item) { return item.pinned; }));
    enforce_clip_capacity(history);
    // Above the limit only behind the newest item, and only with pinned ones.
    std::size_t unpinned_behind = 0;
    for (std::size_t i = 1; i < history.items.size(); ++i) unpinned_behind += history.items[i].pinned ? 0 : 1;
    CHECK(history.items.size() <= history.limit || unpinned_behind == 0);
    prune_expired_clips(history, 0);
  }
  if (auto cached = parse_cached_config_text(text)) {
    CHECK(is_valid_utf8(cached->api_base));
  } else {
    CHECK(!cached.error().empty());
  }
  return 0;
}
