// SPDX-License-Identifier: Apache-2.0
// The dispatcher's share of a key press: a KeyEvent (press and release of a letter, and the host's
// test_only question before it) on a Latin session, through dispatch_request as the connection
// loop calls it, beside the same events handed to handle_input_request directly. The difference is
// what the handshake state, the settings version check and the Shift-tap rule cost per request.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "input_channel/input_requests.h"
#include "log/log_sink.h"
#include "scripted_pages/test_service_context.h"
#include "server/connection.h"
#include "server/dispatch.h"

namespace tavn {
namespace {

struct DispatchBench {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tavn-dispatch-bench-" +
                                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  NullLogSink log;
  Connection connection;

  DispatchBench() {
    std::filesystem::create_directories(folder);
    auto context = testdata::make_test_service_context(folder, log);
    connection.id = 1;
    connection.peer = PeerCredentials{100, 1000};
    connection.session = testdata::make_test_session(context, 1);
    request::Hello hello;
    hello.proto_ver = kProtocolVersion;
    hello.session_id = "bench";
    hello.role = Role::input;
    (void)dispatch_request(connection, Request{hello});
  }
  ~DispatchBench() {
    testdata::end_test_session(*connection.session);
    connection.session.reset();
    std::filesystem::remove_all(folder);
  }
};

const Request kKeys[] = {
    request::KeyEvent{0x41, 0x1E, 0, 0, std::nullopt, true, false},  // the host asks first
    request::KeyEvent{0x41, 0x1E, 0, 0, std::nullopt, false, false},
    request::KeyEvent{0x41, 0x1E, 0, 0, std::nullopt, false, true},
};

void BM_KeyThroughDispatch(benchmark::State& state) {
  DispatchBench bench;
  for (auto _ : state) {
    for (const Request& key : kKeys) benchmark::DoNotOptimize(dispatch_request(bench.connection, key));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kKeys));
}
BENCHMARK(BM_KeyThroughDispatch);

void BM_KeyStraightToSession(benchmark::State& state) {
  DispatchBench bench;
  for (auto _ : state) {
    for (const Request& key : kKeys) benchmark::DoNotOptimize(handle_input_request(*bench.connection.session, key));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kKeys));
}
BENCHMARK(BM_KeyStraightToSession);

}  // namespace
}  // namespace tavn
