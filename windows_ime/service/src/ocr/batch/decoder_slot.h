// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one decoder an operation keeps open while consecutive pages come from the same files, so a
// document is inspected once however many of its pages are taken.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/decoder_process.h"

namespace tavn {

class DecoderSlot {
 public:
  explicit DecoderSlot(const DecoderContext& context) : context_(context) {}
  DecoderSlot(const DecoderSlot&) = delete;
  DecoderSlot& operator=(const DecoderSlot&) = delete;
  ~DecoderSlot() { close(); }

  // The open decoder when it was started for the same paths (element by element, component by
  // component), else a new one for them; the old one ends only after the new one started, and
  // stays open when the new one fails. The error is spawn_ocr_decoder's text.
  Result<DecoderProcess*> for_paths(const std::vector<std::filesystem::path>& paths, std::string_view language);

  void close();

 private:
  const DecoderContext& context_;
  std::optional<DecoderProcess> process_;
  std::vector<std::filesystem::path> paths_;
};

}  // namespace tavn
