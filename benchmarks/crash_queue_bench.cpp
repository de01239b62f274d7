// SPDX-License-Identifier: Apache-2.0
// queue_crash_record is called from any thread, the network and watchdog threads among them, and
// must cost next to nothing even when the writer thread is stalled and the queue full.
#include <benchmark/benchmark.h>

#include "crash_slot/crash_slot.h"

namespace tavn {
namespace {

// The slot's queue is never drained here: after the first 128 messages every call is refused.
void BM_QueueCrashRecordWriterStalled(benchmark::State& state) {
  (void)testdata::crash_slot_queue();
  for (auto _ : state) queue_crash_record(kCrashKindError, "HTTP sync", "code=0");
}
BENCHMARK(BM_QueueCrashRecordWriterStalled)->Threads(1)->Threads(8)->UseRealTime();

// A queue with room: one message in and out.
void BM_CrashQueueSendReceive(benchmark::State& state) {
  CrashQueue queue;
  for (auto _ : state) {
    (void)queue.try_send({kCrashKindError, "HTTP sync", "code=503"});
    benchmark::DoNotOptimize(queue.receive());
  }
}
BENCHMARK(BM_CrashQueueSendReceive);

}  // namespace
}  // namespace tavn
