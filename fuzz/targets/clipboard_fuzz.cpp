// clipboard.json and client-config.json texts as the start-up load takes them: any text gives the
// items or none; the history made of them keeps its limits, and its file text reads back as the
// same items. A cached configuration reads or fails with words.
#include <string>

#include "ime_core/base/utf8.h"
#include "net_records/client_config.h"
#include "net_records/clipboard_history.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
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
    enforce_clip_capacity(history);
    std::size_t unpinned = 0;
    for (const ClipItem& item : history.items) unpinned += item.pinned ? 0 : 1;
    CHECK(history.items.size() <= history.limit || unpinned == 0);
    prune_expired_clips(history, 0);
  }
  if (auto cached = parse_cached_config_text(text)) {
    CHECK(is_valid_utf8(cached->api_base));
  } else {
    CHECK(!cached.error().empty());
  }
  return 0;
}
