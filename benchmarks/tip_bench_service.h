// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's real socket server in a private runtime folder over a test service context, for
// the benchmarks of TavnTip against the service; and the text service's channel to it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "ipc/pipe_name.h"
#include "log/log_sink.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "tip_bench_pipe.h"
#include "service_pipe_client.h"
#include "temp_dir/temp_dir.h"
#include "utf16_text.h"

namespace tavn {

struct TipBenchService {
  // Over a context of the caller's (one with an engine), else a test context without engines.
  explicit TipBenchService(std::shared_ptr<ServiceContext> served = nullptr) {
    const std::filesystem::path runtime = testdata::make_private_runtime_folder(folder.path());
    std::filesystem::create_directories(folder.path() / "data");
    context = served ? std::move(served) : testdata::make_test_service_context(folder.path() / "data", log);
    pipe = pipe_socket_path(runtime);
    if (!server.start(pipe, context) || !tip::waitForPipe(tip::toWide(pipe.string()))) {
      throw std::runtime_error("the service never answered");
    }
  }
  ~TipBenchService() {
    (void)server.stop();
    context.reset();
  }
  tip::PipeClientSystem pipe_system() const { return bench_pipe_system(tip::toWide(pipe.string())); }

  testdata::TempDir folder;
  NullLogSink log;
  std::shared_ptr<ServiceContext> context;
  std::filesystem::path pipe;
  testdata::ServedPipe server;
};

}  // namespace tavn
