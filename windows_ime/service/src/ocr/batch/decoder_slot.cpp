// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/decoder_slot.h"

#include <utility>

namespace tavn {

Result<DecoderProcess*> DecoderSlot::for_paths(const std::vector<std::filesystem::path>& paths,
                                               std::string_view language) {
  // path equality compares components, so "a//b" and "a/b" name one file list.
  if (process_ && paths_ == paths) return &*process_;
  Result<DecoderProcess> started = spawn_ocr_decoder(context_, paths, language);
  if (!started) return std::unexpected(std::move(started.error()));
  close();
  process_ = std::move(*started);
  paths_ = paths;
  return &*process_;
}

void DecoderSlot::close() {
  if (process_) close_decoder_process(*process_);
  process_.reset();
  paths_.clear();
}

}  // namespace tavn
