// SPDX-License-Identifier: Apache-2.0
// The texts the settings pages show from data the program loaded (phrases, clipboard entries,
// device names, backups, word packs, the offline package status, the translation history and
// result) are anyone's bytes: every page is
// built from them and laid out, on no fonts and on a fresh machine's, and every text a row carries
// is whole UTF-8.
//
// Input: one byte of flags, then texts separated by U+001F, handed out to the records in turn.
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "ime_core/base/utf8.h"
#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "log/log_sink.h"
#include "model/page_model_builder.h"
#include "support/fuzz_input.h"
#include "text_catalog/ui_strings.h"

namespace {

using namespace tavn;
using namespace tavn::settings_model;

// Built on the first call and shared by every later input, so the font folder is not opened as a
// new store for each run. The log is declared first because the store is given it: statics are
// destroyed in reverse order, so the log outlives the store.
FontStore& fixture_fonts() {
  static NullLogSink log;
  static FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

// Both paths name a folder that is not expected to exist, which makes layout run with nothing
// loaded from disk.
FontStore& no_fonts() {
  static NullLogSink log;
  static FontStore store(std::filesystem::path("/nonexistent-fonts"), std::filesystem::path("/nonexistent-fonts"), log);
  return store;
}

// The texts in turn, then empty ones.
class Texts {
 public:
  explicit Texts(std::vector<std::string_view> texts) : texts_(std::move(texts)) {}
  // Once the list is used up the index stays put and each call gives an empty string, so a short
  // input still fills a whole record.
  std::string next() { return index_ < texts_.size() ? std::string(texts_[index_++]) : std::string(); }
  bool more() const { return index_ < texts_.size(); }

 private:
  // Views into the fuzzer's buffer, valid only during the current run; next() copies each one out.
  std::vector<std::string_view> texts_;
  std::size_t index_ = 0;
};

// The order of the next() calls is the input format: adding or moving one shifts every later text
// to another field, and a saved input then means something else. Braced lists evaluate left to
// right, so the order within one entry is fixed too.
PageData page_data(std::uint8_t flags, Texts& texts) {
  PageData data;
  data.offline_mode = (flags & 0x01) != 0;
  data.phrase_tab_clipboard = (flags & 0x02) != 0;
  data.phrase_recent_first = (flags & 0x04) != 0;
  // With this bit set the account takes the first two texts and everything after moves along by
  // two.
  if ((flags & 0x08) != 0) data.account = AccountSummary{texts.next(), texts.next()};
  data.wordpack_busy = (flags & 0x10) != 0;
  data.sync_devices_available = (flags & 0x20) != 0;
  data.offline_page_current = (flags & 0x40) != 0;
  // The low bits serve again here: flags 0x05 marks the first and third phrase and leaves the
  // second unmarked.
  for (int i = 0; i < 3; ++i) data.phrases.push_back({texts.next(), texts.next(), (flags >> i & 1) != 0});
  for (int i = 0; i < 3; ++i) data.clipboard_entries.push_back({texts.next(), (flags >> (i + 2) & 1) != 0});
  for (int i = 0; i < 2; ++i) {
    data.devices.push_back({texts.next(), texts.next(), texts.next(), texts.next(), texts.next(), i == 0, false});
  }
  // The ULL factor keeps the product in 64 bits; flags 255 gives 26705895.
  data.backups = std::vector<BackupItem>{{texts.next(), texts.next(), flags * 104729ULL}};
  data.pairing_code = texts.next();
  data.wordpack_error = texts.next();
  // The catalog starts as an empty list, not an absent one, because the next statement writes
  // through it.
  WordPackState packs{texts.next(), std::vector<WordPackEntry>{}, {}};
  packs.catalog->push_back(
      {.id = texts.next(), .name = texts.next(), .category = texts.next(), .sha256 = texts.next(), .version = flags});
  // Half the catalog's version, rounded down: flags 9 gives 4 against 9, and only flags 0 makes
  // the two equal.
  packs.installed.push_back({.id = texts.next(),
                             .name = texts.next(),
                             .sha256 = texts.next(),
                             .version = flags / 2,
                             .entries = flags,
                             .enabled = (flags & 1) != 0});
  data.wordpack_state = std::move(packs);
  data.update_available = UpdateOffer{texts.next()};
  OfflineSnapshot status;
  // The remainder keeps the state within 0 to 6; flags 0x80 gives 2.
  status.state = static_cast<OfflineState>(flags % 7);
  status.message = texts.next();
  status.error_code = texts.next();
  status.visible = true;
  status.enabled = (flags & 0x80) != 0;
  data.offline_status = std::move(status);
  data.offline_status_error = texts.next();
  data.capture_result = texts.next();
  data.translate_mode = static_cast<std::uint8_t>(flags % 3);
  data.translate_vertical = (flags & 0x10) != 0;
  data.translate_engine = texts.next();
  data.translate_lines = {texts.next(), texts.next()};
  for (int i = 0; i < 3; ++i) data.translate_recents.push_back({texts.next(), texts.next()});
  return data;
}

// Trapping ends the process, which the fuzzer reports as a crash on this input.
void check_whole_utf8(const PageModel& pages) {
  for (const SettingsPage& page : pages) {
    for (const PageRow& row : page.rows) {
      for (const std::string* text : {&row.label, &row.sub, &row.tip, &row.hint}) {
        if (!is_valid_utf8(*text)) __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // A record takes 45 texts, or 47 with an account, so 48 leaves none without a source; new fields
  // may need a higher limit.
  Texts texts(fuzz::split_input(fuzz::as_text(data + 1, size - 1), "\x1F", 48));
  const PageData page = page_data(data[0], texts);
  NullLogSink log;
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    const PageModel pages = build_page_model(ui_string_tables(language), page, log);
    check_whole_utf8(pages);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      for (FontStore* fonts : {&no_fonts(), &fixture_fonts()}) {
        // The geometry is not compared with anything: each page, in both languages and with both
        // stores, only has to be laid out and scrolled without a fault.
        auto layout = settings_layout::layout_frame(pages, i, 1000.0F, 720.0F, 0.0F, 1.0F, *fonts, 0, false);
        settings_layout::clamp_translation_scroll(layout, 40.0F);
      }
    }
  }
  return 0;
}
