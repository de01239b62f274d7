// SPDX-License-Identifier: Apache-2.0
// tavn_service started as a program over the default zh pack, each start with a fresh runtime
// folder and the same data folder, whose first start (installation, index builds, caches) runs
// once before any timing:
//   ExecToHelloAck      exec until an input channel's Hello is accepted, while zh loads (<= 50 ms);
//                       zh_loaded_first counts the starts whose load had ended before the ack.
//   SecondInstanceOut   exec of a second service beside a running one until it has exited (<= 20 ms).
//   FirstZhKeyRows      exec, a session opened at once and "n" typed, until its first candidate rows
//                       are shown; over_load_ms is that time less the same start's zh load as its
//                       log line states (<= 100 ms), before_load_ms the part from the service's
//                       first log line until the load began.
//   ShutdownToExit      Control Shutdown sent to a service with zh loaded, until it has exited
//                       (<= 200 ms).
// to_main_ms is the part from exec until the service's first log line. The figures are wall-clock
// times per start; the services inherit the pinning. Run e.g.
//   taskset -c 3 build/benchmarks/service_startup_bench --benchmark_repetitions=10
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "server/dispatch.h"
#include "service_process.h"
#include "temp_dir/temp_dir.h"
#include "term_host/host_session.h"
#include "term_host/key_script.h"

namespace tavn {
namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view kStartLine = "INFO  启动 tavn_service/";
constexpr std::string_view kSecondInstanceLine = "已有服务实例在运行，本进程退出";

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The time from exec (wall_started, taken just before it) until the service's first log line, on
// the log's clock (whole ms); the loader and the libraries' start-up before main are most of it.
std::optional<double> ms_to_first_line(const LogTail& log, std::chrono::system_clock::time_point wall_started) {
  const auto first_line = log.stamp_ms(kStartLine);
  if (!first_line) return std::nullopt;
  const auto wall_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall_started.time_since_epoch()).count();
  return static_cast<double>(*first_line - wall_ms);
}

Request hello(Role role) {
  return Request{request::Hello{kProtocolVersion, "bench-startup", "tip/1.0", role, std::string("bench.exe")}};
}

// The Hello answered with an accepted HelloAck, else why not.
std::optional<std::string> refused_hello(IpcClient& client, Role role) {
  auto answer = client.call(hello(role));
  if (!answer) return "no answer to Hello: " + frame_error_text(answer.error());
  const auto* ack = std::get_if<response::HelloAck>(&*answer);
  if (ack == nullptr || !ack->accepted) return std::string("Hello not accepted");
  return std::nullopt;
}

// A service started and waited for until it answers a Hello; the error says why not.
Result<ServiceProcess> start_answering(WarmData& warm) {
  const std::filesystem::path socket = warm.place_next_start();
  auto service = ServiceProcess::start();
  if (!service) return fail(service.error());
  auto client = connect_when_listening(socket, *service);
  if (!client) return fail(client.error());
  if (auto refused = refused_hello(*client, Role::input)) return fail(std::move(*refused));
  return service;
}

// A start about to be timed: its socket, where the log stood and both clocks just before exec.
struct TimedStart {
  std::filesystem::path socket;
  LogTail log;
  std::chrono::system_clock::time_point wall_started;
  Clock::time_point started;
  Result<ServiceProcess> service;
};

TimedStart start_timed(WarmData& warm) {
  std::filesystem::path socket = warm.place_next_start();
  LogTail log(warm.log);
  const auto wall_started = std::chrono::system_clock::now();
  const auto started = Clock::now();
  return TimedStart{std::move(socket), std::move(log), wall_started, started, ServiceProcess::start()};
}

void ExecToHelloAck(benchmark::State& state) {
  WarmData& warm = warm_data_once();
  if (!warm.error.empty()) return state.SkipWithError(warm.error.c_str());
  double loaded_first = 0;
  double to_main_ms = 0;
  for (auto _ : state) {
    TimedStart start = start_timed(warm);
    auto& [socket, log, wall_started, started, service] = start;
    if (!service) return state.SkipWithError(service.error().c_str());
    auto client = connect_when_listening(socket, *service);
    if (!client) return state.SkipWithError(client.error().c_str());
    if (auto refused = refused_hello(*client, Role::input)) return state.SkipWithError(refused->c_str());
    const auto acked = Clock::now();
    state.SetIterationTime(seconds_between(started, acked));
    // The figure is meant while zh still loads; an ack after the load had ended is counted.
    if (log.zh_load_ms()) loaded_first += 1;
    const auto to_main = ms_to_first_line(log, wall_started);
    if (!to_main) return state.SkipWithError("no stamped start line");
    to_main_ms += *to_main;
    client->close();
    if (!service->stop()) return state.SkipWithError("the service did not shut down cleanly");
  }
  state.counters["zh_loaded_first"] = benchmark::Counter(loaded_first, benchmark::Counter::kAvgIterations);
  state.counters["to_main_ms"] = benchmark::Counter(to_main_ms, benchmark::Counter::kAvgIterations);
}

void SecondInstanceOut(benchmark::State& state) {
  WarmData& warm = warm_data_once();
  if (!warm.error.empty()) return state.SkipWithError(warm.error.c_str());
  auto first = start_answering(warm);
  if (!first) return state.SkipWithError(first.error().c_str());
  LogTail log(warm.log);
  std::size_t started_seconds = 0;
  double to_main_ms = 0;
  for (auto _ : state) {
    const LogTail own(warm.log);
    const auto wall_started = std::chrono::system_clock::now();
    const auto started = Clock::now();
    auto second = ServiceProcess::start();
    if (!second) return state.SkipWithError(second.error().c_str());
    auto ended = second->exit_within(kStartLimit);
    const auto exited = Clock::now();
    if (!ended || ended->signal != 0 || ended->code != 0) {
      return state.SkipWithError("the second instance did not exit with code 0");
    }
    state.SetIterationTime(seconds_between(started, exited));
    ++started_seconds;
    const auto to_main = ms_to_first_line(own, wall_started);
    if (!to_main) return state.SkipWithError("no stamped start line");
    to_main_ms += *to_main;
  }
  state.counters["to_main_ms"] = benchmark::Counter(to_main_ms, benchmark::Counter::kAvgIterations);
  if (log.count(kSecondInstanceLine) != started_seconds) {
    return state.SkipWithError("not every second instance logged why it left");
  }
  if (!first->running()) return state.SkipWithError("the first service ended beside the second ones");
  if (!first->stop()) return state.SkipWithError("the first service did not shut down cleanly");
}

void FirstZhKeyRows(benchmark::State& state) {
  WarmData& warm = warm_data_once();
  if (!warm.error.empty()) return state.SkipWithError(warm.error.c_str());
  auto keys = parse_key_script("n");
  if (!keys) return state.SkipWithError(keys.error().c_str());
  double load_ms = 0;
  double over_ms = 0;
  double to_main_ms = 0;
  double before_load_ms = 0;
  for (auto _ : state) {
    TimedStart start = start_timed(warm);
    auto& [socket, log, wall_started, started, service] = start;
    if (!service) return state.SkipWithError(service.error().c_str());
    std::optional<HostSession> session;
    const auto deadline = started + kStartLimit;
    while (!session) {
      if (auto opened = HostSession::open(socket, HostOptions{}); opened) {
        session.emplace(std::move(*opened));
      } else if (!service->running() || Clock::now() > deadline) {
        return state.SkipWithError(opened.error().c_str());
      } else {
        std::this_thread::sleep_for(100us);
      }
    }
    if (auto typed = session->type(keys->front()); !typed) return state.SkipWithError(typed.error().c_str());
    while (session->view().candidates.empty()) {
      if (Clock::now() > deadline) return state.SkipWithError("no candidate rows for \"n\"");
      if (auto taken = session->take_events(10ms); !taken) return state.SkipWithError(taken.error().c_str());
    }
    const auto shown = Clock::now();
    state.SetIterationTime(seconds_between(started, shown));
    const auto loaded = log.await_zh_load(kStartLimit);
    if (!loaded) return state.SkipWithError("rows shown but no zh load line");
    load_ms += static_cast<double>(*loaded);
    over_ms += seconds_between(started, shown) * 1e3 - static_cast<double>(*loaded);
    // Where the rest goes, on the log's clock: exec until the service's first line, and from there
    // until the load began.
    const auto to_main = ms_to_first_line(log, wall_started);
    const auto first_line = log.stamp_ms(kStartLine);
    const auto loaded_line = log.stamp_ms(kLoadedLine);
    if (!to_main || !first_line || !loaded_line) return state.SkipWithError("no stamped start or load line");
    to_main_ms += *to_main;
    before_load_ms += static_cast<double>(*loaded_line - *loaded - *first_line);
    session->close();
    if (!service->stop()) return state.SkipWithError("the service did not shut down cleanly");
  }
  state.counters["zh_load_ms"] = benchmark::Counter(load_ms, benchmark::Counter::kAvgIterations);
  state.counters["over_load_ms"] = benchmark::Counter(over_ms, benchmark::Counter::kAvgIterations);
  state.counters["to_main_ms"] = benchmark::Counter(to_main_ms, benchmark::Counter::kAvgIterations);
  state.counters["before_load_ms"] = benchmark::Counter(before_load_ms, benchmark::Counter::kAvgIterations);
}

void ShutdownToExit(benchmark::State& state) {
  WarmData& warm = warm_data_once();
  if (!warm.error.empty()) return state.SkipWithError(warm.error.c_str());
  for (auto _ : state) {
    const std::filesystem::path socket = warm.place_next_start();
    LogTail log(warm.log);
    auto service = ServiceProcess::start();
    if (!service) return state.SkipWithError(service.error().c_str());
    auto control = connect_when_listening(socket, *service);
    if (!control) return state.SkipWithError(control.error().c_str());
    if (auto refused = refused_hello(*control, Role::control)) return state.SkipWithError(refused->c_str());
    if (!log.await_zh_load(kStartLimit)) return state.SkipWithError("zh never loaded");
    const auto sent = Clock::now();
    if (!control->send(Request{request::Control{ControlAction{control_action::Shutdown{}}}})) {
      return state.SkipWithError("Shutdown not sent");
    }
    auto ended = service->exit_within(kStartLimit);
    const auto exited = Clock::now();
    if (!ended || ended->signal != 0 || ended->code != 0) {
      return state.SkipWithError("the service did not exit with code 0 after Shutdown");
    }
    state.SetIterationTime(seconds_between(sent, exited));
  }
}

BENCHMARK(ExecToHelloAck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->ReportAggregatesOnly(true);
BENCHMARK(SecondInstanceOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->ReportAggregatesOnly(true);
BENCHMARK(FirstZhKeyRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->ReportAggregatesOnly(true);
BENCHMARK(ShutdownToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
