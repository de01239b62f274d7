// SPDX-License-Identifier: Apache-2.0
#pragma once
// One request line to the decoder and its one reply line. Requests and replies strictly alternate.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/decoder_process.h"

namespace tavn {

struct InspectRequest {
  std::vector<std::filesystem::path> paths;
  std::string language;
};

struct RenderRequest {
  std::uint64_t index = 0;
  std::filesystem::path output;
};

using DecoderRequest = std::variant<InspectRequest, RenderRequest>;

// The request as compact JSON without its line feed; the failure names a path that is not UTF-8.
Result<std::string> decoder_request_json(const DecoderRequest& request);

// The reply's page list, nullopt when it carried none, or the error text. A reply that does not
// come in time, or a line past its cap, ends the child.
Result<std::optional<std::vector<InputPage>>> decoder_exchange(DecoderProcess& process, const DecoderRequest& request);

// Kills the child and waits for it, once.
void end_decoder_child(DecoderProcess& process);

}  // namespace tavn
