// A JSON post of the API client to the loopback server and its answer read back as JSON: the
// round trip every translation, AI writing and speech request pays on top of the server's own
// time, the connection reused from the call before (the client keeps it).
// Median and 99th percentile per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "loopback_server/loopback_server.h"
#include "net/api_client.h"

namespace tavn {
namespace {

void BM_ApiPostJsonPlain(benchmark::State& state) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, R"({"text":"hello"})")}));
  const ApiClient client =
      join_api_url(server.base_url(), "tok", std::make_shared<ApiAgent>([] { return std::string("zh"); }));
  const JsonValue body = *parse_json(R"({"text":"你好","from":"zh","to":"en"})");
  if (!post_json(client, "/api/v1/ai/translate", body)) {
    state.SkipWithError("the loopback server did not answer");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ApiResult answer = post_json(client, "/api/v1/ai/translate", body);
    const auto end = std::chrono::steady_clock::now();
    if (!answer) {
      state.SkipWithError(answer.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize(answer);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_ApiPostJsonPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
