// SPDX-License-Identifier: Apache-2.0
// The text service's readers of the service's replies, the answer to a key (KeyResponse, KeyBatch)
// and an event of the event channel: whatever a broken or hostile peer sends, a reply they take
// keeps what the key path and the action queue build on. A host key comes only alone (no commit
// text, no composing, no deletion) and only as a caret move, a deletion or a letter shortcut with
// its token; the selection is a valid index; a commit target lies inside the commit text; only a
// batch fills the batch, only its last response hands a key back, and its top level is that last
// response with the batch's "eaten". Reading into a record in use gives what a fresh one gets. An
// event carries the poll's epoch and its kind, its required numbers as sent and its non-zero and
// non-empty members as such; an unknown or missing event is no action and no error.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json_value.h"
#include "key_response.h"
#include "server_action.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn::tip;
using json::ValueKind;
using json::ValuePtr;
using K = ServerActionKind;

constexpr std::uint64_t kEpoch = 0x0123456789ABCDEF;
constexpr std::uint32_t kModifierMask = 0x17;  // Shift, Ctrl, Alt and Win
constexpr std::uint32_t kCtrl = 2;
constexpr std::array<std::uint32_t, 6> kEditingKeys{8, 35, 36, 37, 39, 46};

void check_response(const KeyResponse& r) {
  CHECK(r.voice_capture == 0);
  CHECK(r.has_commit_text || r.commit_text.empty());
  CHECK(r.has_composing || r.composing.empty());
  if (r.has_host_key) {
    CHECK(!r.has_commit_text && !r.has_composing && r.delete_before == 0);
    const bool editing = std::ranges::find(kEditingKeys, r.host_vk) != kEditingKeys.end();
    const bool shortcut = r.host_vk >= 'A' && r.host_vk <= 'Z' && r.commit_token.has_value() &&
                          ((r.host_mods & kModifierMask) == kCtrl || r.host_key_up);
    CHECK(editing || shortcut);
  } else {
    CHECK(r.host_vk == 0 && r.host_key_flags == 0 && r.host_mods == 0 && !r.host_key_up);
  }
  CHECK(r.candidates.empty() ? r.selected == 0 : r.selected < r.candidates.size());
  if (r.commit_target) {
    CHECK(r.has_commit_text);
    CHECK(r.commit_target->start <= r.commit_target->end && r.commit_target->end <= r.commit_text.size());
  }
}

// A record full of another reply's leftovers.
KeyResponse used_record() {
  KeyResponse used;
  used.voice_capture = 5;
  used.eaten = true;
  used.requested_native_mode = false;
  used.batch.resize(2);
  used.delete_before = 3;
  used.has_commit_text = true;
  used.commit_text = u"old";
  used.has_host_key = true;
  used.host_vk = 8;
  used.candidates = {u"a", u"b"};
  used.selected = 1;
  used.candidate_revision = 4;
  used.commit_token = 6;
  used.commit_target = CommitTarget{0, 1};
  return used;
}

void check_key_reply(const json::Value& reply) {
  KeyResponse record;
  const bool read = parseKeyReply(reply, record);
  KeyResponse used = used_record();
  CHECK(parseKeyReply(reply, used) == read);
  if (!read) return;
  CHECK(used == record);
  check_response(record);
  std::string type;
  CHECK(reply.GetString("t", type));
  if (type == "KeyResponse") {
    CHECK(record.batch.empty());
    return;
  }
  CHECK(type == "KeyBatch");
  const ValuePtr responses = reply.Member("responses");
  const ValuePtr eaten = reply.Member("eaten");
  CHECK(responses && responses->kind == ValueKind::Array && !responses->items.empty());
  CHECK(eaten && eaten->kind == ValueKind::Bool && record.eaten == eaten->bool_value);
  CHECK(record.batch.size() == responses->items.size());
  for (std::size_t i = 0; i < record.batch.size(); ++i) {
    const KeyResponse& element = record.batch[i];
    check_response(element);
    CHECK(element.batch.empty());
    if (i + 1 < record.batch.size()) CHECK(!element.has_host_key);
  }
  KeyResponse top = record;
  top.batch.clear();
  top.eaten = record.batch.back().eaten;
  CHECK(top == record.batch.back());
}

// Any object as one response, without the tag the reply would need.
void check_bare_response(const json::Value& object) {
  KeyResponse record;
  if (parseKeyResponse(object, record)) check_response(record);
}

struct KnownEvent {
  std::string_view tag;
  ServerActionKind kind;
  // The required unsigned members and where they land; the others are not read.
  std::array<std::pair<const char*, std::uint64_t ServerAction::*>, 2> numbers;
  bool nonzero = false;        // the numbers must not be 0
  bool text_nonempty = false;  // `text` must not be empty
};

constexpr std::pair<const char*, std::uint64_t ServerAction::*> kNone{nullptr, nullptr};

const KnownEvent* known_event(std::string_view tag) {
  static const KnownEvent events[] = {
      {"EngineReady", K::EngineReady, {{{"generation", &ServerAction::generation}, kNone}}},
      {"InputReady", K::InputReady, {{{"generation", &ServerAction::generation}, kNone}}},
      {"CandidatesReady",
       K::CandidatesReady,
       {{{"generation", &ServerAction::generation}, {"revision", &ServerAction::revision}}}},
      {"VoiceRevision",
       K::VoiceRevision,
       {{{"capture", &ServerAction::capture}, {"revision", &ServerAction::revision}}}},
      {"EmojiPanelCommit", K::EmojiPanelCommit, {{{"capture", &ServerAction::capture}, kNone}}, true, true},
      {"EmojiPanelCancel", K::EmojiPanelCancel, {{{"capture", &ServerAction::capture}, kNone}}, true},
      {"TranslationPanelCommit", K::TranslationPanelCommit, {{{"capture", &ServerAction::capture}, kNone}}, true, true},
      {"TranslationPanelCancel", K::TranslationPanelCancel, {{{"capture", &ServerAction::capture}, kNone}}, true},
      {"Commit", K::Commit, {{kNone, kNone}}},
      {"RequestSelection", K::RequestSelection, {{kNone, kNone}}},
      {"OpenUrl", K::OpenUrl, {{kNone, kNone}}},
      {"Notice", K::Notice, {{kNone, kNone}}},
      {"CandidateClick", K::CandidateClick, {{{"candidate_revision", &ServerAction::candidate_revision}, kNone}}},
      {"CandidatePage", K::CandidatePage, {{{"candidate_revision", &ServerAction::candidate_revision}, kNone}}},
      {"CandidateExpand", K::CandidateExpand, {{{"candidate_revision", &ServerAction::candidate_revision}, kNone}}},
      {"CandidateUnlearn", K::CandidateUnlearn, {{{"candidate_revision", &ServerAction::candidate_revision}, kNone}}},
      {"InvokeAction", K::InvokeAction, {{kNone, kNone}}},
      {"InvokeInputTool", K::InvokeAction, {{{"host_window", &ServerAction::host_window}, kNone}}, true},
      {"ActivateLang", K::ActivateLang, {{kNone, kNone}}},
      {"PreservedKeys", K::PreservedKeys, {{kNone, kNone}}},
  };
  for (const KnownEvent& event : events) {
    if (event.tag == tag) return &event;
  }
  return nullptr;
}

void check_event(const json::Value& reply) {
  std::optional<ServerAction> action = ServerAction{};
  const bool read = read_server_event(reply, kEpoch, action);
  const ValuePtr event = reply.Member("event");
  std::string tag;
  const KnownEvent* known = event && event->GetString("e", tag) ? known_event(tag) : nullptr;
  if (!known) {
    CHECK(read && !action);
    return;
  }
  CHECK(read == action.has_value());
  if (!read) return;
  CHECK(action->epoch == kEpoch);
  CHECK(action->kind == known->kind);
  for (const auto& [name, field] : known->numbers) {
    if (!name) continue;
    std::uint64_t sent = 0;
    CHECK(event->GetU64(name, sent) && sent == (*action).*field);
    if (known->nonzero) CHECK(sent != 0);
  }
  if (known->text_nonempty) CHECK(!action->text.empty());
  if (known->kind == K::EmojiPanelCommit) CHECK(action->caret_back >= 0);
  if (known->kind == K::InvokeAction) CHECK(!action->id.empty());
  for (const PreservedKeyBinding& key : action->keys) CHECK(key.id.size() <= kPreservedKeyIdLimit);
  if (known->kind != K::PreservedKeys) CHECK(action->keys.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  const ValuePtr root = json::parse(text.data(), text.size());
  if (!root) return 0;
  check_key_reply(*root);
  check_event(*root);
  if (root->kind == ValueKind::Object) {
    check_bare_response(*root);
    // The same object as the event of an Event reply, so that every input is read as one.
    json::Value wrapper;
    wrapper.kind = ValueKind::Object;
    wrapper.members.emplace("event", root);
    check_event(wrapper);
  }
  return 0;
}
