// SPDX-License-Identifier: Apache-2.0
#pragma once
// One translation of the translation page, asked of the service first and of the cloud directly
// only when the service cannot be reached, and the text job that posts it as TranslationDone.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "control/control_route.h"
#include "control/job_event.h"

namespace tavn::settings_control {

struct TranslatedText {
  std::string text;
  std::string label;  // where it came from: the service's source, "cloud" from the direct request
  friend bool operator==(const TranslatedText&, const TranslatedText&) = default;
};

// text (trimmed) from source into target, both codes: Translate to the service over route, whose
// result stands (ok false fails with its message); when the request itself fails, the cloud's
// translate endpoint under api_base with the stored token. Blank text fails with
// msg.ai_input_empty; the direct path's failures are their user texts.
std::expected<TranslatedText, std::string> translate_text(const ControlRoute& route, std::string_view api_base,
                                                          std::string_view text, std::string_view source,
                                                          std::string_view target);

struct TranslateJob {
  std::string api_base;
  std::string text;
  std::string source;
  std::string target;
  std::uint64_t generation = 0;
};

// TranslationDone with the request it answers; a failure leaves the translation empty and is the
// event's message.
JobEvent translate_job(const ControlRoute& route, const TranslateJob& job);

}  // namespace tavn::settings_control
