// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a download's answer is read where the body is bytes rather than JSON (a backup, a lexicon
// snapshot): the checksum announced beside it and the error of a refused answer.
#include <optional>
#include <string>

#include "net/api_error.h"
#include "platform/http_client.h"

namespace tavn {

// The "x-sha256" header in lower case; none when missing or holding anything a header value may
// not carry (only tab and visible ASCII), which is as if there were none.
std::optional<std::string> announced_checksum(const HttpResponse& response);

// The error of an answer outside 2xx. Its body is only read for a "detail"; one too long or not
// text counts as empty.
ApiError refused_answer(const HttpResponse& response);

}  // namespace tavn
