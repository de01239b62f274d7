// SPDX-License-Identifier: Apache-2.0
#include <mutex>
#include <utility>

#include "ime_core/engine_owner/model_store_calls.h"
#include "model_store_log.h"

namespace tavn {
namespace {

std::mutex process_log_mutex;
ModelLogSink process_log;

thread_local ModelLogSink thread_log;

}  // namespace

void set_model_store_log(ModelLogSink sink) {
  const std::lock_guard lock(process_log_mutex);
  process_log = std::move(sink);
}

ScopedModelStoreLog::ScopedModelStoreLog(ModelLogSink sink) : previous_(std::exchange(thread_log, std::move(sink))) {}

ScopedModelStoreLog::~ScopedModelStoreLog() { thread_log = std::move(previous_); }

ModelLogSink model_store_log() {
  if (thread_log) return thread_log;
  {
    const std::lock_guard lock(process_log_mutex);
    if (process_log) return process_log;
  }
  return [](std::string_view) {};
}

}  // namespace tavn
