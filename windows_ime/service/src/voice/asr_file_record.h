// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the speech stream of one recorded file hands back: the collected text, the last error and
// whether it has finished, each under a lock of its own so that the stream's calls never wait on
// the action's reads of another part; and the sink through which the stream fills it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "voice/asr_sink.h"
#include "voice/voice_text.h"

namespace tavn {

inline constexpr std::string_view kAsrStateLockBroken = "识别状态锁失效";

struct AsrFileRecord {
  explicit AsrFileRecord(bool space_join) : text(VoiceText{{}, {}, space_join}) {}

  PoisonMutex<VoiceText> text;
  PoisonMutex<std::optional<std::string>> error;  // the last error the stream gave
  PoisonMutex<bool> done;
  // Moved after done is set; the action sleeps on it.
  std::atomic<std::uint32_t> wake{0};
};

// Partial hypotheses are ignored: a file's result is only what the stream finished.
class AsrFileSink final : public AsrSink {
 public:
  explicit AsrFileSink(std::shared_ptr<AsrFileRecord> record) : record_(std::move(record)) {}

  void on_partial(std::string_view text) override;
  void on_final(std::string_view text) override;
  void on_error(std::string_view text) override;
  void on_finished() override;

 private:
  std::shared_ptr<AsrFileRecord> record_;
};

// Whether the stream has finished; kAsrStateLockBroken when its lock is broken.
Result<bool> asr_file_done(AsrFileRecord& record);

// The error the stream gave, if any; kAsrStateLockBroken when its lock is broken.
Result<std::optional<std::string>> asr_file_error(AsrFileRecord& record);

// The finished segments and the pending one joined; empty when the text lock is broken.
std::string asr_file_text(AsrFileRecord& record);

}  // namespace tavn
