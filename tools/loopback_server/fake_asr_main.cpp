// SPDX-License-Identifier: Apache-2.0
// tavn-fake-asr: a stand-in of the speech-recognition endpoint for developers, on 127.0.0.1 only.
//
//   tavn-fake-asr [--port N] TEXT
//
// Every connection (a WebSocket on any path) is read until the client's end message, then answered
// with TEXT as the recognition's last segment, {"code":0,"data":{"text":TEXT,"is_complete":true,
// "status":2}}. --port 0 (the default) takes any free port; the port bound is the first line of
// standard output. Point the service's api_base_url at http://127.0.0.1:<port>. It runs until it
// is stopped (Ctrl-C).
#include <boost/system/system_error.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ime_core/json/json_write.h"
#include "loopback_server/option_number.h"
#include "loopback_server/websocket_server.h"

namespace {

constexpr std::string_view kUsage = "usage: tavn-fake-asr [--port N] TEXT\n";

struct Options {
  std::uint16_t port = 0;
  std::optional<std::string> text;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!tavn::testdata::read_option_number(argv[++i], options.port)) return std::nullopt;
    } else if (!arg.starts_with("--") && !options.text) {
      options.text = std::string(arg);
    } else {
      return std::nullopt;
    }
  }
  if (!options.text) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  std::string answer = R"({"code":0,"data":{"text":)";
  tavn::append_json_string(answer, *options->text);
  answer += R"(,"is_complete":true,"status":2}})";
  using tavn::testdata::LoopbackWsStep;
  try {
    const tavn::testdata::LoopbackWebSocketServer server(
        {tavn::testdata::LoopbackWsScript{
            0, {LoopbackWsStep::await_text_containing(R"("status":2)"), LoopbackWsStep::text(answer)}}},
        std::nullopt, options->port);
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } catch (const boost::system::system_error& error) {
    std::fprintf(stderr, "tavn-fake-asr: %s\n", error.what());
    return 1;
  }
}
