// SPDX-License-Identifier: Apache-2.0
#pragma once
// One event the service pushes on the event channel, read into the record the application's
// thread applies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json_value.h"
#include "preserved_key_binding.h"

namespace tavn::tip {

enum class ServerActionKind : std::int32_t {
  Commit = 0,
  VoiceRevision = 1,
  EmojiPanelCommit = 2,
  EmojiPanelCancel = 3,
  TranslationPanelCommit = 4,
  TranslationPanelCancel = 5,
  RequestSelection = 6,
  OpenUrl = 7,
  Notice = 8,
  CandidateClick = 9,
  CandidatePage = 10,
  CandidateExpand = 11,
  CandidateUnlearn = 12,
  // InvokeInputTool as well, with its window.
  InvokeAction = 13,
  PreservedKeys = 14,
  ActivateLang = 15,
  EngineReady = 16,
  CandidatesReady = 17,
  InputReady = 18,
};

struct ServerAction {
  ServerActionKind kind = ServerActionKind::Notice;
  std::uint64_t generation = 0;
  std::uint64_t candidate_revision = 0;
  // The input channel's connection epoch when the event was polled: an action of an older
  // connection is dropped.
  std::uint64_t epoch = 0;
  std::uint64_t capture = 0;
  std::uint64_t revision = 0;
  bool finished = false;
  std::int32_t delete_before = 0;
  std::int32_t caret_back = 0;
  std::u16string text;
  std::int32_t index = 0;
  std::int32_t delta = 0;
  std::vector<PreservedKeyBinding> keys;
  std::uint64_t host_window = 0;
  std::string id;
  friend bool operator==(const ServerAction&, const ServerAction&) = default;
};

// The "event" of an Event reply. False for a malformed event; an unknown event, or a reply
// without one, is no action and no error.
bool read_server_event(const json::Value& reply, std::uint64_t epoch, std::optional<ServerAction>& action);

}  // namespace tavn::tip
