// SPDX-License-Identifier: Apache-2.0
// One reload of the settings window's page data over a data folder as a signed-in user has it: a
// few phrases, clipboard items and translation recents, account.bin, version-check.json with a
// newer release and client-config.json. It runs on the window thread after most actions; the
// budget is 5 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "account/account_file.h"
#include "debian_font_folders.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "net_records/clipboard_history.h"
#include "phrase/phrase_file.h"
#include "platform/native_machine.h"
#include "store/settings_store.h"
#include "store/translation_recents_file.h"
#include "temp_dir/temp_dir.h"
#include "window/page_data_reload.h"

namespace tavn {
namespace {

// "header.payload.signature" with the payload {"user_id":7}, base64url.
constexpr std::string_view kToken = "eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjo3fQ.c2ln";

void write_fixture(const std::filesystem::path& dir, const std::string& api_base) {
  PhraseTable phrases;
  for (int i = 0; i < 8; ++i) {
    const std::string id = "p_phrase" + std::to_string(i);
    phrases[id] = PhraseEntry{.id = id, .text = "常用语\t第 " + std::to_string(i) + " 条", .shortcut = "cy" + std::to_string(i),
                              .sort_order = i, .pinned = i < 2, .last_used = i * 1000};
  }
  testdata::write_file(dir / "phrases.tsv", phrases_file_text(phrases));

  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  ClipboardHistory history;
  for (int i = 0; i < 10; ++i) history.items.push_back(ClipItem{"剪贴板内容 " + std::to_string(i), now - i, i == 3, {}});
  history.limit = 20;
  (void)write_clipboard_history(history, dir / "clipboard.json");

  std::vector<Recent> recents;
  for (int i = 0; i < 10; ++i) recents.push_back({"你好 " + std::to_string(i), "Hello " + std::to_string(i), "cloud", "auto", "en"});
  testdata::write_file(dir / std::string(kRecentsFileName), translate_recents_json(recents));

  (void)store_account_file(dir / "account.bin", AccountRecord{std::string(kToken), "138****0000", false});

  const auto channel = update_channel_key(native_machine());
  const ReleaseInfo release{.version_code = 10200, .version_name = "1.2.0",
                            .download_url = "https://dl.example.com/TavnType-1.2.0.msi",
                            .sha256 = std::string(64, 'a'), .size = 1 << 20, .notes = "", .min_supported_code = 0};
  testdata::write_file(dir / std::string(kVersionCheckFileName),
                       version_check_json(UpdateCheck{api_base, channel ? std::string(*channel) : "", 1, release}));
  testdata::write_file(dir / "client-config.json",
                       "{\"api_base\": \"" + api_base +
                           "\", \"config\": {\"schema\": 1, \"config_version\": 1, \"offline_sdk\": {\"enabled\": true, "
                           "\"platforms\": [\"windows_x64\"]}}}");
}

void BM_ReloadPageData(benchmark::State& bench) {
  const testdata::TempDir dir;
  // The protection key of account.bin lives in the folder too.
  ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  settings_window::SettingsWindowState state(debian_font_store());
  state.data_dir = dir.path();
  state.client_config_path = dir.path() / "client-config.json";
  write_fixture(dir.path(), state.settings.api_base_url);
  settings_window::reload_page_data(state);
  if (!state.account_phone || !state.available_release || state.page_data.phrases.size() != 8) {
    bench.SkipWithError("the fixture folder did not read back");
    return;
  }
  for (auto _ : bench) {
    settings_window::reload_page_data(state);
    state.pending_actions.clear();
    benchmark::DoNotOptimize(state.page_data);
  }
}
BENCHMARK(BM_ReloadPageData)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
