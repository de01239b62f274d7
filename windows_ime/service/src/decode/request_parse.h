// SPDX-License-Identifier: Apache-2.0
#pragma once
// One request line read into a request, with the fault words and byte positions the parents
// expect of the decoder.
#include <string_view>

#include "decode/decode_types.h"

namespace tavn::decode {

// The request, or "文件解码响应无效：" followed by the first fault found: JSON faults and those of
// "command" with " at line 1 column N" (N counting bytes up to and including the faulty one),
// those of the named request's own fields without a position.
DecodeResult<DecodeRequest> parse_decode_request(std::string_view line);

}  // namespace tavn::decode
