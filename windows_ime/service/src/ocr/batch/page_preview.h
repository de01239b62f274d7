// SPDX-License-Identifier: Apache-2.0
#pragma once
// The picture of the page selected in the batch window: its documents opened again by the
// decoder, the page checked to be still the one the job recorded, rendered and sent back once.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ocr/batch/batch_state.h"
#include "threads/message_channel.h"

namespace tavn {

inline constexpr std::string_view kBatchChoose = "batch_ocr.choose";

struct PagePreview {
  std::string request_id;
  std::variant<std::vector<std::uint8_t>, std::string> result;  // the PNG, or a catalog key
};

using PreviewSender = MessageSender<PagePreview>;

// The body of a preview's thread. The job is only read: a changed document is reported, never
// recorded. The message is dropped when the window no longer holds the receiving end.
void render_page_preview(std::shared_ptr<BatchHandle> handle, std::string request_id, PreviewSender sender);

}  // namespace tavn
