// SPDX-License-Identifier: Apache-2.0
// The key path's requests: keys, candidates, commits and what the service left pending.
#include "request_writer.h"
#include "service_pipe_client.h"

namespace tavn::tip {

namespace {

// Texts of the document go as their code units, so the service sees lone surrogates as they are.
void add_host_text(json::ObjectWriter& request, std::optional<std::u16string_view> host_text, bool document_start) {
  if (!host_text) return;
  request.AddUtf16Array("host_utf16", *host_text);
  request.AddBool("document_start", document_start);
}

}  // namespace

bool ServicePipeClient::SendKeyEvent(const KeyEventFields& key, KeyResponse& reply) {
  json::ObjectWriter request = begin_request("KeyEvent");
  request.AddUInt("vk", key.vk);
  request.AddUInt("scan", key.scan);
  request.AddUInt("key_flags", key.key_flags);
  request.AddUInt("mods", key.mods);
  if (!key.lang_hint.empty()) request.AddString("lang_hint", key.lang_hint);
  if (key.test_only) request.AddBool("test_only", true);
  if (key.key_up) request.AddBool("key_up", true);
  add_host_text(request, key.host_text, key.document_start);
  if (key.candidate_space) request.AddBool("candidate_space", true);
  if (key.manual_fvs) request.AddBool("manual_fvs", true);
  request.End();
  return ExchangeKeyReply(Reach::Connects, request, reply);
}

bool ServicePipeClient::SendCandidateAction(std::string_view action, std::uint32_t index, std::int32_t delta,
                                            KeyResponse& reply, std::optional<std::uint64_t> revision) {
  // An action on candidates the service has replaced since would hit the wrong ones.
  if (action.empty() || (action != "close" && !revision)) return false;
  json::ObjectWriter request = begin_request("CandidateAction");
  request.AddString("action", action);
  request.AddUInt("index", index);
  request.AddInt("delta", delta);
  if (revision) request.AddUInt("candidate_revision", *revision);
  request.End();
  return ExchangeKeyReply(Reach::Connects, request, reply);
}

bool ServicePipeClient::SendCommitApplied(std::uint64_t token, bool success, bool continue_input,
                                          std::optional<std::u16string_view> host_text, bool document_start,
                                          std::optional<std::u16string_view> inserted_text,
                                          std::optional<CommitTarget> target) {
  json::ObjectWriter request = begin_request("CommitApplied");
  request.AddUInt("token", token);
  request.AddBool("success", success);
  request.AddBool("continue_input", continue_input);
  add_host_text(request, host_text, document_start);
  if (inserted_text) {
    json::ObjectWriter applied;
    applied.Begin();
    applied.AddUtf16Array("inserted_utf16", *inserted_text);
    if (target) {
      json::ObjectWriter range;
      range.Begin();
      range.AddUInt("start", target->start);
      range.AddUInt("end", target->end);
      range.End();
      applied.AddObject("target", range);
    }
    applied.End();
    request.AddObject("applied", applied);
  }
  request.End();
  return ExchangeIgnoringReply(Reach::NeedsConnection, request, kInputTimeoutMs);
}

bool ServicePipeClient::SendValidateHostKey(std::uint64_t token) {
  json::ObjectWriter request = begin_request("ValidateHostKey");
  request.AddUInt("token", token);
  request.End();
  json::ValuePtr reply;
  return Exchange(Reach::NeedsConnection, request, kInputTimeoutMs, reply) && reply->GetBool("pending", false);
}

bool ServicePipeClient::SendResumeInput(std::uint64_t generation, KeyResponse& reply) {
  json::ObjectWriter request = begin_request("ResumeInput");
  request.AddUInt("generation", generation);
  request.End();
  return ExchangeKeyReply(Reach::NeedsConnection, request, reply);
}

bool ServicePipeClient::SendRefreshCandidates(std::uint64_t generation, std::uint64_t revision, KeyResponse& reply) {
  json::ObjectWriter request = begin_request("RefreshCandidates");
  request.AddUInt("generation", generation);
  request.AddUInt("revision", revision);
  request.End();
  return ExchangeKeyReply(Reach::NeedsConnection, request, reply);
}

bool ServicePipeClient::SendRefreshEngine(std::string_view lang, std::uint64_t generation, KeyResponse& reply) {
  if (lang.empty()) return false;
  json::ObjectWriter request = begin_request("RefreshEngine");
  request.AddString("lang", lang);
  request.AddUInt("generation", generation);
  request.End();
  return ExchangeKeyReply(Reach::NeedsConnection, request, reply);
}

bool ServicePipeClient::SendPreservedKey(std::string_view id, KeyResponse& reply) {
  if (id.empty()) return false;
  json::ObjectWriter request = begin_request("PreservedKey");
  request.AddString("id", id);
  request.End();
  return ExchangeKeyReply(Reach::ConnectsAllowingForeground, request, reply, kPanelTimeoutMs);
}

}  // namespace tavn::tip
