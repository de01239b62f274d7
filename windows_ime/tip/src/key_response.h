// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's answer to a key and to the other input requests, as the key path applies it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json_value.h"

namespace tavn::tip {

struct CommitTarget {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const CommitTarget&, const CommitTarget&) = default;
};

struct KeyResponse {
  // Never read from a reply: only the voice revision path sets it.
  std::uint64_t voice_capture = 0;
  bool eaten = false;
  std::optional<bool> requested_native_mode;
  // Every response of a KeyBatch in order; the fields above and below are then its last one's.
  std::vector<KeyResponse> batch;
  std::uint32_t delete_before = 0;
  bool has_commit_text = false;
  std::u16string commit_text;
  std::uint32_t caret_back = 0;
  bool has_host_key = false;
  std::uint32_t host_vk = 0;
  std::uint32_t host_key_flags = 0;
  std::uint32_t host_mods = 0;
  bool host_key_up = false;
  bool candidate_space = false;
  bool has_composing = false;
  std::u16string composing;
  bool candidates_visible = false;
  std::vector<std::u16string> candidates;
  std::optional<std::uint64_t> candidate_revision;
  std::optional<std::uint64_t> commit_token;
  std::optional<CommitTarget> commit_target;
  bool candidates_pending = false;
  bool has_more = false;
  // Always a valid index when there are candidates.
  std::uint32_t selected = 0;
  friend bool operator==(const KeyResponse&, const KeyResponse&) = default;
};

// A KeyResponse or KeyBatch reply into the record. False for any other reply and for one that
// breaks a rule; the record is then partly filled and not to be used.
bool parseKeyReply(const json::Value& reply, KeyResponse& record);
bool parseKeyResponse(const json::Value& object, KeyResponse& record);

}  // namespace tavn::tip
