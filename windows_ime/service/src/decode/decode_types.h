// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document decoder's line protocol as values: the two requests, the reply and its page list.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavn::decode {

struct InspectRequest {
  std::vector<std::string> paths;
  std::string language;
  friend bool operator==(const InspectRequest&, const InspectRequest&) = default;
};

struct RenderRequest {
  std::uint64_t index = 0;
  std::string output;
  friend bool operator==(const RenderRequest&, const RenderRequest&) = default;
};

using DecodeRequest = std::variant<InspectRequest, RenderRequest>;

struct InputPage {
  std::uint64_t global_index = 0;
  std::uint64_t source_index = 0;
  std::uint32_t page_index = 0;
  std::uint32_t page_count = 0;
  std::string label;
  std::string binding_hash;  // 64 lower-case hex digits
  std::string file_key;      // 64 lower-case hex digits
  friend bool operator==(const InputPage&, const InputPage&) = default;
};

// At most one of the two; neither is a successful render ("{}").
struct DecodeReply {
  std::optional<std::vector<InputPage>> pages;
  std::optional<std::string> error;
  friend bool operator==(const DecodeReply&, const DecodeReply&) = default;
};

// A failure is the reply's error text, whole.
template <typename T>
using DecodeResult = std::expected<T, std::string>;

using PngBytes = std::vector<std::uint8_t>;

}  // namespace tavn::decode
