// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cloud OCR request both recognition routes send: the image as it is, in base64, with the
// language's wire tag.
#include <cstdint>
#include <span>
#include <string_view>

#include "net/api_client.h"

namespace tavn {

inline constexpr std::string_view kOcrPath = "/api/v1/ai/ocr";

// POSTs {"image":<base64 of image>,"lang":<ocr_language_tag of code>} to "/api/v1/ai/ocr" (refused
// without a request while offline mode is on).
ApiResult post_ocr_image(const ApiClient& client, std::span<const std::uint8_t> image, std::string_view language_code);

}  // namespace tavn
