// SPDX-License-Identifier: Apache-2.0
// The everyday sentences typed through tavn_service's socket as a person types them: a terminal
// host's session, one key at a time with a pause between keys (120 ms, or none: the next key as
// soon as the last page is shown), each sentence committed with Space. Each run starts a service
// of its own over a freshly installed data folder, so what earlier runs learned is not there.
// Per letter, key -> page: from the press sent until its candidate page was applied, whether it
// came in the press's answer or with CandidatesReady. Also printed: the share of letters whose
// page came in the answer (ahead_hits), the service's CPU per key and the part of it its
// lookahead threads spent, the service's peak RSS since it started (the pack's load included)
// and the most it held after any key while typing (typing_rss_MB), and the round trip of a request answered at
// once after the same gap (idle_round_trip_us: what waking the machine costs).
// Run e.g. build/benchmarks/socket_typing_bench (tools/build-data first).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "candidate_task/lookahead_pool.h"
#include "default_packs/everyday_chinese.h"
#include "ipc/messages.h"
#include "process_cpu.h"
#include "service_process.h"
#include "term_host/host_session.h"
#include "term_host/key_script.h"
#include "typing_loop.h"

namespace tavn {
namespace {

using namespace bench;

// A field of the process's status in MB: VmHWM (its peak since exec) or VmRSS (now).
double status_mb(std::int64_t pid, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return 0;
}

// The round trip of a request the service answers at once (a caret rectangle), each after the
// gap: what waking an idle machine costs, below which no page can be shown.
Result<double> idle_round_trip_us(const std::filesystem::path& socket, std::chrono::milliseconds gap, int count) {
  auto client = IpcClient::connect(socket);
  if (!client) return fail("no second connection");
  auto hello = client->call(Request{request::Hello{kProtocolVersion, "bench-idle", "tip/1.0", Role::input,
                                                   std::string("bench.exe")}});
  if (!hello) return fail("no answer to Hello");
  std::vector<double> micros;
  for (int i = 0; i < count; ++i) {
    if (gap.count() > 0) std::this_thread::sleep_for(gap);
    const auto start = ServiceClock::now();
    if (!client->call(Request{request::CaretRect{.x = i, .y = 0, .w = 1, .h = 20, .dpi = 96}})) {
      return fail("no answer to CaretRect");
    }
    micros.push_back(std::chrono::duration<double, std::micro>(ServiceClock::now() - start).count());
  }
  client->close();
  return percentile(micros, 0.5);
}

void type_everyday(benchmark::State& state, std::chrono::milliseconds gap) {
  std::vector<double> to_page_us;
  std::vector<double> hit_us;
  std::vector<double> miss_us;
  double idle_us = 0;
  double hits = 0;
  double letters = 0;
  ProcessCpu spent;
  double peak_rss_mb = 0;
  double typing_rss_mb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WarmData warm;
    if (auto failed = warm_up(warm)) return state.SkipWithError(failed->c_str());
    const std::filesystem::path socket = warm.place_next_start();
    auto service = ServiceProcess::start();
    if (!service) return state.SkipWithError(service.error().c_str());
    if (auto client = connect_when_listening(socket, *service); !client) {
      return state.SkipWithError(client.error().c_str());
    }
    auto session = HostSession::open(socket, HostOptions{});
    if (!session) return state.SkipWithError(session.error().c_str());
    if (auto ready = session->wait_for_pages(60s); !ready) return state.SkipWithError(ready.error().c_str());
    const ProcessCpu before = process_cpu(service->pid(), kLookaheadThreadName);
    state.ResumeTiming();

    for (const testdata::TypedText& sentence : testdata::kEverydayChinese) {
      auto keys = parse_key_script(std::string(sentence.keys) + "{space}");
      if (!keys) return state.SkipWithError(keys.error().c_str());
      for (const TermKey& key : *keys) {
        if (gap.count() > 0) std::this_thread::sleep_for(gap);
        if (auto typed = session->type(key); !typed) return state.SkipWithError(typed.error().c_str());
        const KeyPage& page = session->last_key_page();
        state.PauseTiming();
        typing_rss_mb = std::max(typing_rss_mb, status_mb(service->pid(), "VmRSS:"));
        state.ResumeTiming();
        if (key == *named_key("space")) continue;
        letters += 1;
        if (!page.to_page) continue;
        to_page_us.push_back(std::chrono::duration<double, std::micro>(*page.to_page).count());
        (page.in_answer ? hit_us : miss_us).push_back(to_page_us.back());
        if (page.in_answer) hits += 1;
      }
    }

    state.PauseTiming();
    const ProcessCpu after = process_cpu(service->pid(), kLookaheadThreadName);
    spent.total_ms += after.total_ms - before.total_ms;
    spent.named_ms += after.named_ms - before.named_ms;
    peak_rss_mb = std::max(peak_rss_mb, status_mb(service->pid(), "VmHWM:"));
    auto idle = idle_round_trip_us(socket, gap, 50);
    if (!idle) return state.SkipWithError(idle.error().c_str());
    idle_us = *idle;
    session->close();
    if (!service->stop()) return state.SkipWithError("the service did not shut down cleanly");
    state.ResumeTiming();
  }
  state.counters["letters"] = letters;
  state.counters["paged"] = static_cast<double>(to_page_us.size());
  state.counters["median_us"] = percentile(to_page_us, 0.5);
  state.counters["p99_us"] = percentile(to_page_us, 0.99);
  state.counters["max_us"] = percentile(to_page_us, 1.0);
  state.counters["ahead_hits"] = letters > 0 ? hits / letters : 0;
  state.counters["hit_median_us"] = percentile(hit_us, 0.5);
  state.counters["miss_median_us"] = percentile(miss_us, 0.5);
  state.counters["idle_round_trip_us"] = idle_us;
  state.counters["cpu_per_key_us"] = letters > 0 ? spent.total_ms * 1000.0 / letters : 0;
  state.counters["lookahead_cpu_per_key_us"] = letters > 0 ? spent.named_ms * 1000.0 / letters : 0;
  state.counters["service_peak_rss_MB"] = peak_rss_mb;
  state.counters["typing_rss_MB"] = typing_rss_mb;
}

void BM_SocketTypingEverydayGap120ms(benchmark::State& state) { type_everyday(state, 120ms); }
void BM_SocketTypingEverydayNoGap(benchmark::State& state) { type_everyday(state, 0ms); }

BENCHMARK(BM_SocketTypingEverydayGap120ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketTypingEverydayNoGap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
