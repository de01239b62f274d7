// SPDX-License-Identifier: Apache-2.0
// The sync page's device list read from its reply, as every opening and refresh of the page does:
// the reply parsed and its entries turned into the page's devices (one in ten revoked and left
// out), for an account of 10 and of 200 devices.
#include <benchmark/benchmark.h>

#include <string>

#include "control/sync_replies.h"
#include "ime_core/json/json.h"

namespace {

std::string device_list_reply(int devices) {
  std::string text = R"({"items":[)";
  for (int i = 0; i < devices; ++i) {
    if (i > 0) text += ',';
    text += R"({"device_id":")" + std::to_string(100000 + i) + R"(0123456789abcdef0123456789","platform":"windows",)";
    text += R"("name":"Computer )" + std::to_string(i) + R"(","model":"","last_seen_at":"2026-12-30T08:15:00Z",)";
    text += std::string(R"("current":)") + (i == 0 ? "true" : "false") + R"(,"revoked":)" + (i % 10 == 9 ? "true" : "false") + "}";
  }
  return text + "]}";
}

void BM_ReadDeviceList(benchmark::State& state) {
  const std::string reply = device_list_reply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto parsed = tavn::parse_json(reply);
    if (!parsed) {
      state.SkipWithError("reply does not parse");
      return;
    }
    auto devices = tavn::settings_control::read_device_list(*parsed);
    benchmark::DoNotOptimize(devices);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadDeviceList)->Arg(10)->Arg(200);

}  // namespace
