// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs queued jobs through the writer's five calls as the model-writer thread does, and keeps a
// copy of each result.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "owner_fixture.h"

namespace tavn::testdata {

struct ResultCopy {
  std::uint64_t sequence = 0;
  std::uint64_t words[3] = {0, 0, 0};
  std::uint32_t durability = 0;
  std::uint32_t outcome = 0;
  std::int32_t status = 0;
  std::uint32_t flags = 0;
  std::optional<std::string> detail;
  std::optional<std::string> message;
};

inline ResultCopy copy_result(const WriterResult& result) {
  ResultCopy copy;
  copy.sequence = result.sequence;
  for (int i = 0; i < 3; ++i) copy.words[i] = result.words[i];
  copy.durability = result.durability;
  copy.outcome = result.outcome;
  copy.status = result.status;
  copy.flags = result.flags;
  if (result.detail) copy.detail = result.detail;
  if (result.message) copy.message = result.message;
  return copy;
}

// Records of each step, freed with the slot when a test leaves one behind.
template <class T>
struct WorkSlot {
  T* record = nullptr;
  ~WorkSlot() { delete record; }
};

// The front job taken, prepared, published, made durable and acknowledged; nothing when a call
// refused (the test has then failed).
inline std::optional<ResultCopy> run_front_job(EngineOwner& owner, double decay = 0.999) {
  WorkSlot<WriterWork> work;
  WorkSlot<PreparedWork> prepared;
  WorkSlot<PublishedWork> published;
  WorkSlot<FinalizedWork> finalized;
  WriterResult* result = nullptr;
  if (take_writer_work(&owner, &work.record) != 0) {
    ADD_FAILURE() << "nothing taken: " << last_error_text();
    return std::nullopt;
  }
  if (prepare_writer_work(&work.record, decay, 10'000, 100'000, &prepared.record) != 0 ||
      publish_prepared_work(&owner, &prepared.record, &published.record) != 0 ||
      finalize_writer_work(&published.record, &finalized.record) != 0 ||
      acknowledge_writer_work(&owner, &finalized.record, &result) != 0) {
    ADD_FAILURE() << "a writer call refused: " << last_error_text();
    return std::nullopt;
  }
  ResultCopy copy = copy_result(*result);
  free_writer_result(&result);
  return copy;
}

}  // namespace tavn::testdata
