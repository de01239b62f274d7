// SPDX-License-Identifier: Apache-2.0
// The backup page's replies as the jobs read them: a list of every backup language parsed and
// read, and a long history parsed and turned into its rows, on the job's thread before the one
// event it posts.
#include <benchmark/benchmark.h>

#include <string>

#include "control/backup_replies.h"
#include "control/backup_texts.h"
#include "ime_core/json/json.h"
#include "text_catalog/ui_strings.h"

namespace {

// Times the parsing and reading of two JSON replies built in memory, so neither the network nor a
// file enters the figures. Each benchmark builds its reply once before the loop and parses that
// same string anew in each pass, with duplicate keys refused. The list run reports throughput in
// bytes; the history run goes on to make rows from the records and is repeated at two lengths.
std::string list_reply() {
  std::string reply = R"({"items":[)";
  const char* languages[] = {"bo", "mvf", "mn_cyrl", "ug", "kk_arab", "zh", "latin"};
  for (const char* lang : languages) {
    // The opening text ends in '[', so the first item gets no comma; from then on the reply ends
    // in '}' and the next item is preceded by one.
    if (reply.back() == '}') reply += ',';
    reply += std::string(R"({"lang":")") + lang +
             R"(","sha256":"5f2b1a8c0d3e4f6a7b8c9d0e1f2a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c",)"
             R"("deviceId":"8d5e3c1f2a4b6c7d8e9f0a1b2c3d4e5f","createdAt":"2026-12-27T20:00:00.512+08:00","sizeBytes":2621440})";
  }
  return reply + "]}";
}

std::string history_reply(int records) {
  std::string reply = R"({"items":[)";
  for (int i = 0; i < records; ++i) {
    if (i > 0) reply += ',';
    // Keys here are snake_case, while the list reply has camelCase ones. Only the size differs
    // between records: 1024 for i = 0, 10240 for i = 9.
    reply += R"({"sha256":"9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b3a2f1e0d9c8b7a6f5e4d3c2b1a0f9e8d","created_at":"2026-11-02T08:30:05.125Z","size_bytes":)" +
             std::to_string(1024 * (i + 1)) + "}";
  }
  return reply + "]}";
}

void BM_ReadBackupListOfEveryLanguage(benchmark::State& state) {
  const std::string reply = list_reply();
  for (auto _ : state) {
    auto parsed = tavn::parse_json(reply, tavn::JsonParseOptions{.refuse_duplicate_keys = true});
    benchmark::DoNotOptimize(tavn::settings_control::read_backup_list(*parsed));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadBackupListOfEveryLanguage);

void BM_BackupHistoryRows(benchmark::State& state) {
  const std::string reply = history_reply(static_cast<int>(state.range(0)));
  const tavn::UiTables texts = tavn::ui_string_tables(tavn::UiLanguage::En);
  for (auto _ : state) {
    auto parsed = tavn::parse_json(reply, tavn::JsonParseOptions{.refuse_duplicate_keys = true});
    benchmark::DoNotOptimize(tavn::settings_control::backup_history_rows(
        texts, tavn::Language::Mvf, tavn::settings_control::read_backup_history(*parsed)));
  }
}
BENCHMARK(BM_BackupHistoryRows)->Arg(10)->Arg(100);

}  // namespace
