// SPDX-License-Identifier: Apache-2.0
// tavn-fake-api: a stand-in of the Tavn Type web API for developers, on 127.0.0.1 only.
//
//   tavn-fake-api [--port N] [--tls [--ca-out FILE]] [--slow-bytes-per-sec N] [--log FILE] FOLDER
//
// A request METHOD /a/b?query is answered with the file FOLDER/METHOD/a/b.json (200,
// application/json; the query is ignored; 206 from the N of "Range: bytes=N-"; at
// --slow-bytes-per-sec, which leaves a small body in one piece), else 404 {"detail":"not found"}.
// --log FILE appends one line per request, "METHOD target" and " range=<Range>" when one was sent. A PUT keeps its body
// in memory (answer 200 {"sha256":"<hex>"}) and a later GET of the same path gives that body back
// with the header "x-sha256: <hex SHA-256 of the body>". --port 0 (the default) takes any free
// port; the port bound is the first line of standard output. --tls serves HTTPS with a certificate
// for 127.0.0.1, ::1 and localhost from a CA made at start; --ca-out writes that CA's PEM to FILE,
// for a client to trust it (TAVN_EXTRA_CA_FILE=FILE).
//
// The offline OCR package: POST /api/v1/offline/package/url answers 202 {"status":"building",
// "retryAfterSeconds":3} the first time, then 200 {"status":"ready","downloadUrl":"<this
// server>/files/tavn-offline.tar.gz","sha256":...,"sizeBytes":...,"fileName":"tavn-offline.tar.gz",
// "version":"fake-<digest's first 12 hex>"}. GET /files/tavn-offline.tar.gz gives that archive
// (about 4 MiB, made at start: one model file of random bytes in each of data/ocr-data/mon_i and
// mon_o), 206 with Content-Range from the N of "Range: bytes=N-", at --slow-bytes-per-sec
// (default 1048576; 0 sends it at once), so that a download takes a few seconds.
// It runs until it is stopped (Ctrl-C).
// tools/loopback_server/fake_api_example is a FOLDER to start from.
#include <boost/system/system_error.hpp>

#include <cstdint>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "loopback_server/fake_api.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/option_number.h"
#include "loopback_server/test_certificate.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tavn-fake-api [--port N] [--tls [--ca-out FILE]] [--slow-bytes-per-sec N] [--log FILE] FOLDER\n";

struct Options {
  std::uint16_t port = 0;
  bool tls = false;
  std::optional<std::string> ca_out;
  std::optional<std::string> log;
  std::optional<std::string> folder;
  std::uint64_t archive_bytes_per_sec = tavn::testdata::kOfflineArchiveBytesPerSec;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!tavn::testdata::read_option_number(argv[++i], options.port)) return std::nullopt;
    } else if (arg == "--slow-bytes-per-sec" && i + 1 < argc) {
      if (!tavn::testdata::read_option_number(argv[++i], options.archive_bytes_per_sec)) return std::nullopt;
    } else if (arg == "--tls") {
      options.tls = true;
    } else if (arg == "--ca-out" && i + 1 < argc) {
      options.ca_out = argv[++i];
    } else if (arg == "--log" && i + 1 < argc) {
      options.log = argv[++i];
    } else if (!arg.starts_with("--") && !options.folder) {
      options.folder = std::string(arg);
    } else {
      return std::nullopt;
    }
  }
  if (!options.folder || (options.ca_out && !options.tls)) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  std::optional<tavn::testdata::TestCertificate> certificate;
  if (options->tls) {
    certificate = tavn::testdata::make_loopback_certificate();
    if (options->ca_out) {
      std::ofstream out(*options->ca_out, std::ios::binary | std::ios::trunc);
      out << certificate->ca_pem;
      if (!out.flush()) {
        std::fprintf(stderr, "tavn-fake-api: cannot write %s\n", options->ca_out->c_str());
        return 1;
      }
    }
  }
  tavn::testdata::FakeApi api(*options->folder, tavn::testdata::make_offline_package(),
                              options->archive_bytes_per_sec);
  std::ofstream log;
  if (options->log) {
    log.open(*options->log, std::ios::binary | std::ios::app);
    if (!log) {
      std::fprintf(stderr, "tavn-fake-api: cannot write %s\n", options->log->c_str());
      return 1;
    }
  }
  std::mutex log_mutex;
  const auto answer = [&](const tavn::testdata::LoopbackRequest& request) {
    if (log.is_open()) {
      const std::optional<std::string> range = request.header("range");
      std::lock_guard guard(log_mutex);
      log << request.method << ' ' << request.target << (range ? " range=" + *range : std::string()) << '\n';
      log.flush();
    }
    return api.answer(request);
  };
  std::optional<tavn::testdata::LoopbackTls> tls;
  if (certificate) tls = tavn::testdata::LoopbackTls{certificate->cert_pem, certificate->key_pem};
  try {
    const tavn::testdata::LoopbackHttpServer server(answer, std::move(tls), options->port);
    api.set_base_url(server.base_url());
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } catch (const boost::system::system_error& error) {
    std::fprintf(stderr, "tavn-fake-api: %s\n", error.what());
    return 1;
  }
}
