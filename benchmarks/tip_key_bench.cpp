// SPDX-License-Identifier: Apache-2.0
// Keys through TavnTip as the framework offers them.
// Latin: against the service's real socket server, for each key of "nihao" and Space, pressed and
// released, the test call and the real call of the key event sink in a focused document of the
// simulated host, the focus already reported; beside tip_pipe_bench's bare round trip.
// Zh: "nihao" then Escape into a tavn_service on the default packs (tools/build-data first); each
// key from the injected press until its page (sent later as an event) is applied through the
// event window, against the same keys through tavn-term's HostSession on the same service:
// TavnTip's median and 99th percentile at most 1.3 times tavn-term's. (The scripted zh engine's
// pages repeat their rows from key to key, so the host could not tell a key's page from the last.)
// Median and 99th percentile per key.
// Run pinned, e.g. taskset -c 2,3 build/benchmarks/tip_key_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "service_process.h"
#include "sim/host.h"
#include "sim/tip_profiles.h"
#include "sim/typing_marks.h"
#include "term_host/host_session.h"
#include "term_host/key_script.h"
#include "text_service.h"
#include "tip_bench_service.h"
#include "tip_log.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

struct TypingDocument {
  explicit TypingDocument(tip::PipeClientSystem pipe) {
    service = new tip::CTextService(std::move(pipe));
    if (!host.activate_text_service(service, 0)) throw std::runtime_error("activation failed");
    context = host.new_document(u"");
    (void)host.focus_document(*context);
    // The first report opens the channel, which asks for another.
    service->UpdateInputScope(context.get());
    if (service->focus_report_pending()) throw std::runtime_error("the focus was not reported");
  }
  ~TypingDocument() {
    (void)host.unload_text_service();
    service->Release();
  }

  sim::SimHost host;
  tip::CTextService* service = nullptr;
  com::ComPtr<sim::SimContext> context;
};

void BM_TipKeyTestAndRealLatin(benchmark::State& state) {
  tip::init_log_file_over(std::nullopt);
  TipBenchService service;
  TypingDocument document(service.pipe_system());
  // Virtual keys and scan codes of N I H A O and Space.
  const std::pair<std::uint32_t, std::uint32_t> keys[] = {{'N', 0x31}, {'I', 0x17}, {'H', 0x23},
                                                          {'A', 0x1E}, {'O', 0x18}, {0x20, 0x39}};
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    for (const auto& [vk, scan] : keys) {
      for (const bool up : {false, true}) {
        const auto lparam = static_cast<tsf::LPARAM>(1U | (scan << 16) | (up ? 0xC0000000U : 0U));
        tsf::BOOL tested = com::FALSE;
        tsf::BOOL eaten = com::FALSE;
        const auto start = Clock::now();
        const com::HRESULT test = up ? document.service->OnTestKeyUp(document.context.get(), vk, lparam, &tested)
                                     : document.service->OnTestKeyDown(document.context.get(), vk, lparam, &tested);
        const com::HRESULT real = up ? document.service->OnKeyUp(document.context.get(), vk, lparam, &eaten)
                                     : document.service->OnKeyDown(document.context.get(), vk, lparam, &eaten);
        const auto stop = Clock::now();
        // A key eaten on latin would be a different path from the one measured.
        if (test != com::S_OK || real != com::S_OK || tested != com::FALSE || eaten != com::FALSE) {
          state.SkipWithError("a key was eaten on latin or refused");
          return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["keys"] = static_cast<double>(micros.size());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_TipKeyTestAndRealLatin)->Unit(benchmark::kMicrosecond);

double percentile_of(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(static_cast<double>(values.size()) * share))];
}

double micros_of(Clock::duration elapsed) { return std::chrono::duration<double, std::micro>(elapsed).count(); }

// The same keys through TavnTip in the simulated host and through tavn-term's HostSession, into
// the service at socket, interleaved; per key until its page is applied.
void type_beside_term_host(benchmark::State& state, const std::filesystem::path& socket) {
  const auto keys = parse_key_script("nihao{esc}");
  if (!keys) return state.SkipWithError(keys.error().c_str());
  tip::PipeClientSystem pipe = tip::real_pipe_client_system();
  const std::u16string name = tip::toWide(socket.string());
  pipe.pipe_name = [name] { return name; };
  pipe.launch.spawn = [](const std::string&, int&) -> std::int64_t { return 0; };

  sim::SimHost host;
  host.set_active_profile(sim::tavn_tip_chinese_profile());
  auto* tip_service = new tip::CTextService(pipe);
  if (!host.activate_text_service(tip_service, 0)) return state.SkipWithError("activation failed");
  const com::ComPtr<sim::SimContext> document = host.new_document(u"");
  (void)host.focus_document(*document);
  const auto quick_look = [](std::chrono::milliseconds) { std::this_thread::sleep_for(std::chrono::microseconds(5)); };
  const sim::SettleSystem settle = sim::host_settle_system(host, *document, quick_look);
  // Until the event channel serves late pages: a letter typed and dropped until its page comes.
  const auto ready_by = Clock::now() + std::chrono::seconds(10);
  for (bool paged = false; !paged;) {
    if (Clock::now() > ready_by) return state.SkipWithError("TavnTip never showed a page");
    (void)host.stroke(sim::KeyStroke{'N'});
    (void)sim::settle_key(sim::typing_marks(host, *document), false, Clock::now(), std::chrono::milliseconds(200),
                          settle);
    paged = host.ui_elements().current().has_value();
    (void)host.stroke(sim::KeyStroke{0x1B});
    (void)host.pump();
  }

  auto session = HostSession::open(socket, HostOptions{});
  if (!session) return state.SkipWithError(session.error().c_str());
  if (auto ready = session->wait_for_pages(std::chrono::seconds(10)); !ready) {
    return state.SkipWithError(ready.error().c_str());
  }

  std::vector<double> tip_us;
  std::vector<double> term_us;
  std::size_t unsettled = 0;
  for (auto _ : state) {
    for (const TermKey& key : *keys) {
      const sim::TypingMarks before = sim::typing_marks(host, *document);
      const auto pressed = Clock::now();
      const std::vector<sim::KeyOffer> offers = host.stroke(sim::KeyStroke{key.vk, key.scan});
      const bool eaten = !offers.empty() && sim::eaten_by_sink(offers.front());
      const sim::Settled settled = sim::settle_key(before, eaten, pressed, std::chrono::seconds(3), settle);
      if (settled.still_owed != sim::KeyOwes::Nothing) ++unsettled;
      tip_us.push_back(micros_of(settled.at - pressed));
    }
    for (const TermKey& key : *keys) {
      const auto pressed = Clock::now();
      if (auto typed = session->type(key); !typed) return state.SkipWithError(typed.error().c_str());
      term_us.push_back(micros_of(Clock::now() - pressed));
    }
  }
  session->close();
  (void)host.unload_text_service();
  tip_service->Release();
  if (unsettled != 0) return state.SkipWithError("a key's page never came through TavnTip");
  const double tip_median = percentile_of(tip_us, 0.5);
  const double tip_p99 = percentile_of(tip_us, 0.99);
  const double term_median = percentile_of(term_us, 0.5);
  const double term_p99 = percentile_of(term_us, 0.99);
  state.counters["keys"] = static_cast<double>(tip_us.size());
  state.counters["tip_median_us"] = tip_median;
  state.counters["tip_p99_us"] = tip_p99;
  state.counters["term_median_us"] = term_median;
  state.counters["term_p99_us"] = term_p99;
  state.counters["median_ratio"] = term_median > 0 ? tip_median / term_median : 0;
  state.counters["p99_ratio"] = term_p99 > 0 ? tip_p99 / term_p99 : 0;
}

// Into a tavn_service on the default packs (tools/build-data first).
void BM_TipKeyZhAgainstTermHost(benchmark::State& state) {
  tip::init_log_file_over(std::nullopt);
  bench::WarmData& warm = bench::warm_data_once();
  if (!warm.error.empty()) return state.SkipWithError(warm.error.c_str());
  const std::filesystem::path socket = warm.place_next_start();
  auto running = bench::ServiceProcess::start();
  if (!running) return state.SkipWithError(running.error().c_str());
  if (auto client = bench::connect_when_listening(socket, *running); !client) {
    return state.SkipWithError(client.error().c_str());
  }
  type_beside_term_host(state, socket);
  (void)running->stop();
}
BENCHMARK(BM_TipKeyZhAgainstTermHost)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
