// SPDX-License-Identifier: Apache-2.0
#pragma once
// Recognition for the control actions: an image a client wrote, in one OCR language, locally for
// the Mongolian scripts and for any page of a decoded document, else by the cloud. Unlike screen
// captures, the local route needs a signed-in account, and a request no longer current fails as
// the generic failure.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/api_client.h"
#include "net/result_source.h"

namespace tavn {

class SettingsStore;
struct OfflineRuntime;

// Asked before and after each slow step; false drops the request.
using StillCurrent = std::function<bool()>;

// The text with where it came from. runtime: the published one (none: the service is down).
std::expected<SourcedText, ApiError> recognize_ocr_image(const std::shared_ptr<OfflineRuntime>& runtime,
                                                         const ApiClient& client, std::span<const std::uint8_t> image,
                                                         std::string_view language_code,
                                                         const std::optional<std::string>& file_key,
                                                         const StillCurrent& still_current = {});

// True while the account revision is still remembered_revision and the settings' API base is
// still api_base, byte for byte.
bool ocr_request_still_current(const SettingsStore& store, std::uint64_t remembered_revision,
                               std::string_view api_base);

}  // namespace tavn
