// SPDX-License-Identifier: Apache-2.0
#pragma once
// A reply as the one compact JSON line the parent reads (without its line feed).
#include <string>

#include "decode/decode_types.h"

namespace tavn::decode {

// {"pages":[...]} , {"error":"..."} or {} for a reply with neither.
std::string decode_reply_json(const DecodeReply& reply);

// The reply that carries only this error text.
DecodeReply error_reply(std::string text);

}  // namespace tavn::decode
