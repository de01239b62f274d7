// SPDX-License-Identifier: Apache-2.0
#pragma once
// One image recognised in one language: the two Mongolian scripts by the local kit, the other
// languages OCR knows by the cloud endpoint. No fallback either way.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "log/log_sink.h"
#include "net/api_client.h"

namespace tavn {

struct OfflineRuntime;

inline constexpr std::string_view kRecognitionCancelled = "识别已取消";
inline constexpr std::string_view kLocalOcrFailedLine = "本地识字失败：";
inline constexpr std::string_view kServiceDownKey = "offline.st.service_down";
inline constexpr std::string_view kOfflineErrorKey = "offline.st.error";

// The recognised text of a PNG (the cloud's text as received, the kit's as assembled), or why
// not. The client serves the cloud path alone. still_wanted, when given, is asked before and
// after each slow step; a no is InvalidResponse "识别已取消".
std::expected<std::string, ApiError> recognize_capture_image(std::string_view language_code,
                                                             std::span<const std::uint8_t> png,
                                                             const ApiClient& client,
                                                             const std::function<bool()>& still_wanted = {});

// recognize_capture_image over a given runtime (none: as before start-up published one).
std::expected<std::string, ApiError> route_capture_image(const std::shared_ptr<OfflineRuntime>& runtime,
                                                         std::string_view language_code,
                                                         std::span<const std::uint8_t> png, const ApiClient& client,
                                                         const std::function<bool()>& still_wanted);

// One recognition with the kit of kit_tag: its text, or local_ocr_failure of its error.
std::expected<std::string, ApiError> kit_recognition(OfflineRuntime& runtime, std::string_view kit_tag,
                                                     std::span<const std::uint8_t> png);

// WARN "本地识字失败：<text>" to log, and the generic CatalogText "offline.st.error" users see.
ApiError local_ocr_failure(LogSink& log, std::string_view error_text);

}  // namespace tavn
