// SPDX-License-Identifier: Apache-2.0
// The navigation targets a start of the program, a second start or a row hands the settings
// window, from any bytes. Only "edit-phrase:" and 1 to 40 bytes from '!' to '~' is a phrase
// target; an alias leads to a page name and a page name to itself; a second start's index names a
// page only below 15. Over a small window state (no service, no job run, phrases.tsv of a scratch
// data root), a phrase target opens the phrase page and its editor only for a listed id, else it
// says the phrase is not there; any other target opens its page at the top, or changes nothing
// when no page has its name; and with a sheet open nothing changes at all.
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/platform/process.h"
#include "log/log_sink.h"
#include "model/navigation_target.h"
#include "model/page_names.h"
#include "phrase/phrase_file.h"
#include "support/edit_phrase_rule.h"
#include "support/fuzz_input.h"
#include "support/settings_without_service.h"
#include "text_catalog/ui_strings.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"

namespace {

using namespace tavn;
using settings_window::SettingsWindowState;

constexpr std::string_view kListedId = "p_test";

using fuzz_support::edit_phrase_rule;

void check_names(std::string_view input) {
  CHECK(settings_model::is_edit_phrase_target(input) == edit_phrase_rule(input));
  const std::string_view name = settings_model::normalize_page_name(input);
  CHECK(settings_model::normalize_page_name(name) == name);
  if (name != input) CHECK(settings_model::page_index(name).has_value());
  if (const auto index = settings_model::request_page_index(input)) {
    CHECK(*index < 15);
    CHECK(settings_model::page_name_at_index(*index).has_value());
  }
  for (const unsigned char byte : input.substr(0, 4)) {
    CHECK(settings_model::page_name_at_index(byte).has_value() == (byte < 15));
  }
}

// A data root with one phrase, and fonts from an empty folder (every width an estimate).
struct Scratch {
  Scratch() {
    testdata::write_file(dir.path() / "phrases.tsv",
                         std::string(kPhrasesFirstLine) + std::string(kListedId) + "\t你好\tnh\t1\t0\t0\n");
    (void)set_environment_value("TAVN_DATA_DIR", dir.path().string());
  }
  testdata::TempDir dir;
  NullLogSink log;
  fuzz::SettingsWithoutService without_service;
};

Scratch& scratch() {
  static Scratch* const made = new Scratch;
  return *made;
}

SettingsWindowState small_state() {
  Scratch& s = scratch();
  SettingsWindowState state(FontStore(s.dir.path(), s.dir.path(), s.log));
  state.data_dir = s.dir.path();
  state.settings.ui_language = UiLanguage::En;
  state.client_width = 640;
  state.client_height = 480;
  settings_window::refresh_page(state);
  state.current_page = 1;
  state.scroll_offset = 7.0F;
  state.toast_text = "before";
  return state;
}

bool has_page(const SettingsWindowState& state, std::string_view id) {
  for (const auto& page : state.page_models) {
    if (page.id == id) return true;
  }
  return false;
}

void check_target(std::string_view input) {
  SettingsWindowState state = small_state();
  const std::string before(settings_window::current_page_id(state));
  const bool named_page = has_page(state, settings_model::normalize_page_name(input));
  settings_window::open_settings_target(state, input);
  if (edit_phrase_rule(input)) {
    const std::string_view id = input.substr(std::strlen("edit-phrase:"));
    const bool listed = id == kListedId;
    CHECK(state.active_sheet.has_value() == listed);
    if (listed) {
      CHECK(state.edited_phrase_id == std::string(id));
      CHECK(state.text_values.at("ux.txt.phrase_edit_text") == "你好");
      CHECK(state.active_sheet->saved_pages.at(state.active_sheet->saved_page).id == "phrase");
    } else {
      CHECK(settings_window::current_page_id(state) == "phrase");
      CHECK(state.toast_text == localized_text(settings_window::state_ui_tables(state), "msg.phrase_not_found"));
    }
  } else if (named_page) {
    CHECK(settings_window::current_page_id(state) == settings_model::normalize_page_name(input));
    CHECK(state.scroll_offset == 0.0F);
    CHECK(state.toast_text.empty());
    CHECK(!state.active_sheet);
  } else {
    CHECK(settings_window::current_page_id(state) == before);
    CHECK(state.toast_text == "before");
  }

  // Over an open sheet the target changes nothing.
  SettingsWindowState covered = small_state();
  settings_window::open_sheet(covered, settings_model::SheetKind::PhraseAdd);
  const settings_model::PageModel sheet = covered.page_models;
  settings_window::open_settings_target(covered, input);
  CHECK(covered.page_models == sheet);
  CHECK(covered.active_sheet && covered.active_sheet->kind == settings_model::SheetKind::PhraseAdd);
  CHECK(covered.edited_phrase_id == std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  check_names(input);
  check_target(input);
  return 0;
}
