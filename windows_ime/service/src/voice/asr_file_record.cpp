// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_file_record.h"

#include "platform/address_wait.h"

namespace tavn {

void AsrFileSink::on_partial(std::string_view) {}

void AsrFileSink::on_final(std::string_view text) {
  auto collected = record_->text.lock();
  if (!collected) return;
  (*collected)->committed = join_voice_text(**collected, text);
  (*collected)->pending.clear();
}

void AsrFileSink::on_error(std::string_view text) {
  auto error = record_->error.lock();
  if (!error) return;
  **error = std::string(text);
}

void AsrFileSink::on_finished() {
  if (auto done = record_->done.lock()) **done = true;
  // Woken even when the lock is broken, so the waiting action reads it and fails at once.
  record_->wake.fetch_add(1);
  wake_by_address_all(record_->wake);
}

Result<bool> asr_file_done(AsrFileRecord& record) {
  auto done = record.done.lock();
  if (!done) return fail(std::string(kAsrStateLockBroken));
  return **done;
}

Result<std::optional<std::string>> asr_file_error(AsrFileRecord& record) {
  auto error = record.error.lock();
  if (!error) return fail(std::string(kAsrStateLockBroken));
  return **error;
}

std::string asr_file_text(AsrFileRecord& record) {
  auto collected = record.text.lock();
  if (!collected) return {};
  return join_voice_text(**collected, (*collected)->pending);
}

}  // namespace tavn
