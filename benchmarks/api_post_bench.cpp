// SPDX-License-Identifier: Apache-2.0
// A JSON post of the API client to the loopback server and its answer read back as JSON: the
// round trip every translation, AI writing and speech request pays on top of the server's own
// time, the connection reused from the call before (the client keeps it), over plain HTTP and
// over TLS. Median and 99th percentile per call; "connections" stays 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "net/api_client.h"

namespace tavn {
namespace {

// The calls of one client, timed one by one once the first has opened the connection.
void time_posts(benchmark::State& state, const testdata::LoopbackHttpServer& server, HttpClientOptions options) {
  const ApiClient client = join_api_url(
      server.base_url(), "tok", std::make_shared<ApiAgent>([] { return std::string("zh"); }, std::move(options)));
  const JsonValue body = *parse_json(R"({"text":"你好","from":"zh","to":"en"})");
  if (ApiResult first = post_json(client, "/api/v1/ai/translate", body); !first) {
    state.SkipWithError(first.error().text.c_str());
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
  state.counters["connections"] = static_cast<double>(server.accepted_connections());
  report_percentiles(state, micros);
}

testdata::LoopbackScript translation() {
  return testdata::replies_in_order({testdata::LoopbackReply(200, R"({"text":"hello"})")});
}

void BM_ApiPostJsonPlain(benchmark::State& state) {
  const testdata::LoopbackHttpServer server(translation());
  time_posts(state, server, api_agent_options());
}
BENCHMARK(BM_ApiPostJsonPlain)->Unit(benchmark::kMicrosecond);

void BM_ApiPostJsonTls(benchmark::State& state) {
  const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
  const testdata::LoopbackHttpServer server(translation(),
                                            testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem});
  HttpClientOptions options = api_agent_options();
  options.extra_roots.push_back(certificate.ca_pem);
  time_posts(state, server, std::move(options));
}
BENCHMARK(BM_ApiPostJsonTls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
