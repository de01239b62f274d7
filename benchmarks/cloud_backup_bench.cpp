// SPDX-License-Identifier: Apache-2.0
// A cloud backup of a 5 MB user model: the document written, packed and summed, then PUT to the
// loopback server and its answer read, as the CloudBackup action does after the export; and the
// restore's reading of that archive once downloaded (unpacked, parsed, checked, planned).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "loopback_server/loopback_server.h"
#include "net/backup_document.h"
#include "net/backup_reader.h"
#include "net/backup_upload.h"

namespace tavn {
namespace {

// A user model text of about size bytes: two-character words of the CJK block, each seen a few times.
std::string large_user_model(std::size_t size) {
  std::string uni;
  std::uint32_t state = 7;
  std::size_t words = 0;
  while (uni.size() < size) {
    std::string word;
    for (int i = 0; i < 2; ++i) {
      state = state * 1103515245 + 12345;
      const char32_t c = 0x4E00 + (state >> 8) % 0x5000;
      word += static_cast<char>(0xE0 | (c >> 12));
      word += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      word += static_cast<char>(0x80 | (c & 0x3F));
    }
    uni += (uni.empty() ? "\"" : ",\"") + word + "\":" + std::to_string(1 + (state >> 4) % 9);
    ++words;
  }
  return R"({"v":1,"lang":"zh","n":)" + std::to_string(words) + R"(,"uni":{)" + uni + R"(},"bi":{}})";
}

void BM_CloudBackupOf5MbModel(benchmark::State& state) {
  const std::string model = large_user_model(5'000'000);
  const std::vector<BackupPhrase> phrases = {{"p1", "你好", "nh", 1, false}};
  const testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(201, "{}")}));
  const ApiClient client = join_api_url(server.base_url(), "tok", std::make_shared<ApiAgent>([] { return "zh"; }));
  std::vector<double> micros;
  std::size_t archive_size = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto archive = build_backup_document("zh", model, Settings{}, phrases, std::chrono::system_clock::now());
    if (!archive) {
      state.SkipWithError(archive.error().c_str());
      return;
    }
    auto uploaded = upload_backup(client, Language::Zh, archive->bytes, archive->checksum, "");
    const auto end = std::chrono::steady_clock::now();
    if (!uploaded) {
      state.SkipWithError(uploaded.error().text.c_str());
      return;
    }
    archive_size = archive->bytes.size();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  state.counters["model_bytes"] = static_cast<double>(model.size());
  state.counters["archive_bytes"] = static_cast<double>(archive_size);
  report_percentiles(state, micros);
}
BENCHMARK(BM_CloudBackupOf5MbModel)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BackupArchiveReadOf5MbModel(benchmark::State& state) {
  const std::string model = large_user_model(5'000'000);
  auto archive = build_backup_document("zh", model, Settings{}, {{"p1", "你好", "nh", 1, false}},
                                       std::chrono::system_clock::now());
  if (!archive) {
    state.SkipWithError(archive.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto plan = read_backup_archive(archive->bytes);
    if (!plan || plan->lexicon_snapshot.size() != model.size()) {
      state.SkipWithError("the archive did not read back");
      return;
    }
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_BackupArchiveReadOf5MbModel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
