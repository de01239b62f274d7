// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_cloud.h"

#include <string>

#include "ime_core/json/json_build.h"
#include "net/base64.h"
#include "ocr/ocr_languages.h"

namespace tavn {

// Sends one image to the cloud OCR endpoint and returns the answer or error of post_json
// unchanged. The code is mapped to its wire tag here, so callers pass "bo", not "zw".
ApiResult post_ocr_image(const ApiClient& client, std::span<const std::uint8_t> image, std::string_view language_code) {
  const JsonValue body = json_object({
      {"image", json_string(base64_encode(image))},
      {"lang", json_string(std::string(ocr_language_tag(language_code)))},
  });
  return post_json(client, kOcrPath, body);
}

}  // namespace tavn
