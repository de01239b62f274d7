// SPDX-License-Identifier: Apache-2.0
#include "key_response.h"

#include <array>
#include <algorithm>

#include "utf16_text.h"

namespace tavn::tip {

namespace {

constexpr std::uint64_t kU32Limit = std::uint64_t{1} << 32;
constexpr std::uint32_t kShift = 1;
constexpr std::uint32_t kCtrl = 2;
constexpr std::uint32_t kAlt = 4;
constexpr std::uint32_t kWin = 16;
// Keys the application may be handed back: caret moves and deletions only.
constexpr std::array<std::uint32_t, 6> kEditingHostKeys{8, 35, 36, 37, 39, 46};

std::string type_of(const json::Value& reply) {
  std::string type;
  (void)reply.GetString("t", type);
  return type;
}

bool has_member(const json::Value& object, const char* name) { return object.Member(name) != nullptr; }

// Present and an unsigned decimal integer, or absent; anything else breaks the response.
bool read_optional_u64(const json::Value& object, const char* name, std::optional<std::uint64_t>& out) {
  if (!has_member(object, name)) return true;
  std::uint64_t value = 0;
  if (!object.GetU64(name, value)) return false;
  out = value;
  return true;
}

// Only a few keys may come back to the application, and a letter only as a shortcut the service
// has answered for with a token.
bool read_host_key(const json::Value& response, std::uint32_t delete_before, KeyResponse& record) {
  const json::ValuePtr key = response.Member("host_key");
  if (!key) return true;
  if (has_member(response, "commit_text") || has_member(response, "composing") || delete_before != 0) return false;
  if (key->kind != json::ValueKind::Object) return false;
  std::uint64_t vk = 0;
  std::uint64_t flags = 0;
  std::uint64_t mods = 0;
  if (!key->GetU64("vk", vk) || !key->GetU64("key_flags", flags) || !key->GetU64("mods", mods)) return false;
  if (vk >= 256 || flags >= kU32Limit || mods >= kU32Limit) return false;
  const json::ValuePtr up = key->Member("key_up");
  if (!up || up->kind != json::ValueKind::Bool) return false;
  const bool editing = std::ranges::find(kEditingHostKeys, vk) != kEditingHostKeys.end();
  const bool shortcut = vk >= 'A' && vk <= 'Z' &&
                        ((mods & (kShift | kCtrl | kAlt | kWin)) == kCtrl || up->bool_value) &&
                        has_member(response, "commit_token");
  if (!editing && !shortcut) return false;
  record.has_host_key = true;
  record.host_vk = static_cast<std::uint32_t>(vk);
  record.host_key_flags = static_cast<std::uint32_t>(flags);
  record.host_mods = static_cast<std::uint32_t>(mods);
  record.host_key_up = up->bool_value;
  return true;
}

bool read_commit_target(const json::Value& response, KeyResponse& record) {
  const json::ValuePtr target = response.Member("commit_target");
  if (!target) return true;
  if (!record.has_commit_text || target->kind != json::ValueKind::Object) return false;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  if (!target->GetU64("start", start) || !target->GetU64("end", end)) return false;
  if (start > end || end >= kU32Limit || end > record.commit_text.size()) return false;
  record.commit_target = CommitTarget{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
  return true;
}

void read_candidates(const json::Value& response, KeyResponse& record) {
  record.candidates.clear();
  record.selected = 0;
  const json::ValuePtr list = response.Member("candidates");
  if (!list || list->kind != json::ValueKind::Array) return;
  for (const json::ValuePtr& entry : list->items) {
    if (!entry) continue;
    std::string text;
    if (entry->GetString("display", text) || entry->GetString("text", text)) record.candidates.push_back(toWide(text));
  }
}

bool read_selected(const json::Value& response, KeyResponse& record) {
  if (!has_member(response, "selected")) return true;
  std::uint64_t selected = 0;
  if (!response.GetU64("selected", selected)) return false;
  if (selected != 0 && selected >= record.candidates.size()) return false;
  record.selected = static_cast<std::uint32_t>(selected);
  return true;
}

bool read_text(const json::Value& response, const char* name, bool& has, std::u16string& out) {
  std::string text;
  if (!response.GetString(name, text)) return false;
  has = true;
  out = toWide(text);
  return true;
}

bool parse_batch(const json::Value& reply, KeyResponse& record) {
  const json::ValuePtr responses = reply.Member("responses");
  const json::ValuePtr eaten = reply.Member("eaten");
  if (!responses || responses->kind != json::ValueKind::Array || responses->items.empty()) return false;
  if (!eaten || eaten->kind != json::ValueKind::Bool) return false;
  std::vector<KeyResponse> batch;
  batch.reserve(responses->items.size());
  for (const json::ValuePtr& element : responses->items) {
    // Only the last response may hand a key back: what follows it would run before the key.
    if (!batch.empty() && batch.back().has_host_key) return false;
    if (!element || type_of(*element) != "KeyResponse") return false;
    KeyResponse response;
    if (!parseKeyResponse(*element, response)) return false;
    batch.push_back(std::move(response));
  }
  record = batch.back();
  record.eaten = eaten->bool_value;
  record.batch = std::move(batch);
  return true;
}

}  // namespace

bool parseKeyResponse(const json::Value& object, KeyResponse& record) {
  if (const json::ValuePtr mode = object.Member("requested_native_mode")) {
    if (mode->kind != json::ValueKind::Bool) return false;
    record.requested_native_mode = mode->bool_value;
  }
  if (!read_optional_u64(object, "candidate_revision", record.candidate_revision)) return false;
  record.candidate_space = object.GetBool("candidate_space", false);
  record.eaten = object.GetBool("eaten", false);
  record.delete_before = json::saturate_to_u32(object.GetNumber("delete_before", 0));
  record.caret_back = json::saturate_to_u32(object.GetNumber("caret_back", 0));
  if (!read_host_key(object, record.delete_before, record)) return false;
  (void)read_text(object, "commit_text", record.has_commit_text, record.commit_text);
  (void)read_text(object, "composing", record.has_composing, record.composing);
  record.candidates_visible = object.GetBool("candidates_visible", false);
  record.candidates_pending = object.GetBool("candidates_pending", false);
  record.has_more = object.GetBool("has_more", false);
  if (!read_optional_u64(object, "commit_token", record.commit_token)) return false;
  if (!read_commit_target(object, record)) return false;
  read_candidates(object, record);
  return read_selected(object, record);
}

bool parseKeyReply(const json::Value& reply, KeyResponse& record) {
  const std::string type = type_of(reply);
  if (type == "KeyResponse") {
    record = KeyResponse{};
    return parseKeyResponse(reply, record);
  }
  if (type == "KeyBatch") return parse_batch(reply, record);
  return false;
}

}  // namespace tavn::tip
