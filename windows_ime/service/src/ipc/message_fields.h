// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fields of every message and record, in declaration order, with how each is read when its
// member is absent and when the writer leaves it out. Reader and writer walk the same lists, so
// what one leaves out the other restores.
#include <array>
#include <concepts>
#include <string_view>
#include <type_traits>

#include "ipc/messages.h"

namespace tavn::message_fields {

// Must be present; always written.
struct Required {};
// Takes its default when absent; always written.
struct Defaulted {};
// Takes its default when absent; left out while it holds the default.
struct OmitDefault {};
// Optional: nothing when absent or null; left out while nothing.
struct OmitNothing {};
// Optional: nothing when absent or null; written as null while nothing.
struct NullNothing {};
// As NullNothing, but a record given as an array must still hold it (null allowed).
struct NullNothingHeld {};

template <class M, class T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// Alternatives without fields.
template <class M, class V>
  requires std::is_empty_v<std::remove_const_t<M>>
void visit_fields(M&, V&) {}

// Records.
template <Is<CommitTarget> M, class V>
void visit_fields(M& m, V& v) {
  v("start", m.start, Required{});
  v("end", m.end, Required{});
}
template <Is<AppliedCommit> M, class V>
void visit_fields(M& m, V& v) {
  v("inserted_utf16", m.inserted_utf16, Required{});
  v("target", m.target, NullNothing{});
}
template <Is<HostKey> M, class V>
void visit_fields(M& m, V& v) {
  v("vk", m.vk, Required{});
  v("key_flags", m.key_flags, Required{});
  v("mods", m.mods, Required{});
  v("key_up", m.key_up, Required{});
}
template <Is<Cand> M, class V>
void visit_fields(M& m, V& v) {
  v("text", m.text, Required{});
  v("score", m.score, Defaulted{});
  v("label", m.label, OmitDefault{});
  v("display", m.display, OmitNothing{});
}
template <Is<PreservedKey> M, class V>
void visit_fields(M& m, V& v) {
  v("id", m.id, Required{});
  v("vk", m.vk, Required{});
  v("mods", m.mods, Required{});
}
template <Is<ServiceStatus> M, class V>
void visit_fields(M& m, V& v) {
  v("build", m.build, Defaulted{});
  v("version_code", m.version_code, Defaulted{});
  v("config_version", m.config_version, Defaulted{});
  v("installed_langs", m.installed_langs, Defaulted{});
  v("available_langs", m.available_langs, Defaulted{});
  v("logged_in", m.logged_in, Defaulted{});
  v("connections", m.connections, Defaulted{});
}
template <Is<DownloadProgress> M, class V>
void visit_fields(M& m, V& v) {
  v("phase", m.phase, Defaulted{});
  v("done", m.done, Defaulted{});
  v("total", m.total, Defaulted{});
  v("bytes_per_sec", m.bytes_per_sec, Defaulted{});
  v("eta_secs", m.eta_secs, Defaulted{});
  v("paused", m.paused, Defaulted{});
  v("file_name", m.file_name, Defaulted{});
}
template <Is<LangStatus> M, class V>
void visit_fields(M& m, V& v) {
  v("code", m.code, Defaulted{});
  v("ocr", m.ocr, Defaulted{});
  v("estimated_bytes", m.estimated_bytes, Defaulted{});
  v("selected", m.selected, Defaulted{});
}
template <Is<OfflineSnapshot> M, class V>
void visit_fields(M& m, V& v) {
  v("state", m.state, Defaulted{});
  v("message", m.message, Defaulted{});
  v("error_code", m.error_code, Defaulted{});
  v("visible", m.visible, Defaulted{});
  v("enabled", m.enabled, Defaulted{});
  v("langs", m.langs, Defaulted{});
  v("download", m.download, NullNothing{});
  v("dialect", m.dialect, Defaulted{});
  v("last_source", m.last_source, Defaulted{});
  v("busy", m.busy, Defaulted{});
  v("version", m.version, Defaulted{});
}

// Control actions.
template <Is<control_action::ClearUserModel> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, OmitDefault{});
}
template <class M, class V>
  requires Is<M, control_action::RemovePack> || Is<M, control_action::ActivateLang> ||
           Is<M, control_action::CloudBackup> || Is<M, control_action::HotwordsRefresh>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
}
template <Is<control_action::ImportBatchOcrFiles> M, class V>
void visit_fields(M& m, V& v) {
  v("account_id", m.account_id, Required{});
  v("paths", m.paths, Required{});
}
template <Is<control_action::InvokeInputTool> M, class V>
void visit_fields(M& m, V& v) {
  v("tool", m.tool, Required{});
  v("host_window", m.host_window, Required{});
}
template <Is<control_action::CloudRestore> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("merge", m.merge, Required{});
  v("lexicon", m.lexicon, Required{});
  v("settings", m.settings, Required{});
  v("phrases", m.phrases, Required{});
}
template <Is<control_action::OfflineStatus> M, class V>
void visit_fields(M& m, V& v) {
  v("refresh", m.refresh, OmitDefault{});
}
template <Is<control_action::OfflineDownload> M, class V>
void visit_fields(M& m, V& v) {
  v("langs", m.langs, OmitDefault{});
}
template <Is<control_action::OfflineSetEnabled> M, class V>
void visit_fields(M& m, V& v) {
  v("enabled", m.enabled, Required{});
}
template <Is<control_action::Translate> M, class V>
void visit_fields(M& m, V& v) {
  v("text", m.text, Required{});
  v("source", m.source, Required{});
  v("target", m.target, Required{});
}
template <Is<control_action::OfflineScreenshot> M, class V>
void visit_fields(M& m, V& v) {
  v("file_name", m.file_name, Required{});
  v("lang", m.lang, Required{});
  v("api_base", m.api_base, Required{});
  v("account_id", m.account_id, Required{});
}
template <Is<control_action::OcrFile> M, class V>
void visit_fields(M& m, V& v) {
  v("path", m.path, Required{});
  v("lang", m.lang, Required{});
  v("file_key", m.file_key, OmitNothing{});
}
template <Is<control_action::AsrFile> M, class V>
void visit_fields(M& m, V& v) {
  v("path", m.path, Required{});
  v("lang", m.lang, Required{});
}
template <Is<control_action::CommitText> M, class V>
void visit_fields(M& m, V& v) {
  v("text", m.text, Required{});
}
template <Is<control_action::WordPackList> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("refresh", m.refresh, Defaulted{});
}
template <class M, class V>
  requires Is<M, control_action::WordPackDownload> || Is<M, control_action::WordPackRemove>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("id", m.id, Required{});
}
template <Is<control_action::WordPackSetEnabled> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("id", m.id, Required{});
  v("enabled", m.enabled, Required{});
}

// Requests.
template <Is<request::Hello> M, class V>
void visit_fields(M& m, V& v) {
  v("proto_ver", m.proto_ver, Required{});
  v("session_id", m.session_id, Defaulted{});
  v("build", m.build, Required{});
  v("role", m.role, OmitDefault{});
  v("process", m.process, OmitNothing{});
}
template <Is<request::KeyEvent> M, class V>
void visit_fields(M& m, V& v) {
  v("vk", m.vk, Required{});
  v("scan", m.scan, Required{});
  v("key_flags", m.key_flags, Defaulted{});
  v("mods", m.mods, Required{});
  v("lang_hint", m.lang_hint, OmitNothing{});
  v("test_only", m.test_only, OmitDefault{});
  v("key_up", m.key_up, OmitDefault{});
  v("host_utf16", m.host_utf16, OmitNothing{});
  v("document_start", m.document_start, Defaulted{});
  v("candidate_space", m.candidate_space, OmitDefault{});
  v("manual_fvs", m.manual_fvs, OmitDefault{});
}
template <Is<request::CaretRect> M, class V>
void visit_fields(M& m, V& v) {
  v("x", m.x, Required{});
  v("y", m.y, Required{});
  v("w", m.w, Required{});
  v("h", m.h, Required{});
  v("dpi", m.dpi, Required{});
  v("fallback", m.fallback, OmitDefault{});
}
template <Is<request::InputLanguage> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, OmitNothing{});
}
template <Is<request::ProfileChanged> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("native_mode", m.native_mode, Required{});
}
template <Is<request::RefreshEngine> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("generation", m.generation, Required{});
}
template <Is<request::RefreshCandidates> M, class V>
void visit_fields(M& m, V& v) {
  v("generation", m.generation, Required{});
  v("revision", m.revision, Required{});
}
template <Is<request::ResumeInput> M, class V>
void visit_fields(M& m, V& v) {
  v("generation", m.generation, Required{});
}
template <Is<request::ValidateHostKey> M, class V>
void visit_fields(M& m, V& v) {
  v("token", m.token, Required{});
}
template <Is<request::CommitApplied> M, class V>
void visit_fields(M& m, V& v) {
  v("token", m.token, Required{});
  v("success", m.success, Required{});
  v("continue_input", m.continue_input, Required{});
  v("applied", m.applied, NullNothing{});
  v("host_utf16", m.host_utf16, NullNothing{});
  v("document_start", m.document_start, Defaulted{});
}
template <Is<request::FocusChanged> M, class V>
void visit_fields(M& m, V& v) {
  v("host_window", m.host_window, OmitNothing{});
  v("in_password", m.in_password, Required{});
  v("host_utf16", m.host_utf16, OmitNothing{});
  v("document_start", m.document_start, Defaulted{});
  v("focused", m.focused, OmitNothing{});
}
template <Is<request::CandidateAction> M, class V>
void visit_fields(M& m, V& v) {
  v("action", m.action, Required{});
  v("index", m.index, Defaulted{});
  v("delta", m.delta, Defaulted{});
  v("candidate_revision", m.candidate_revision, OmitNothing{});
}
template <Is<request::Selection> M, class V>
void visit_fields(M& m, V& v) {
  v("text", m.text, Required{});
}
template <Is<request::PollEvent> M, class V>
void visit_fields(M& m, V& v) {
  v("timeout_ms", m.timeout_ms, Defaulted{});
}
template <Is<request::Control> M, class V>
void visit_fields(M& m, V& v) {
  v("action", m.action, Required{});
}
template <Is<request::PreservedKey> M, class V>
void visit_fields(M& m, V& v) {
  v("id", m.id, Required{});
}
template <class M, class V>
  requires Is<M, request::OpenEmojiPanel> || Is<M, request::OpenOcrCapture>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("host_window", m.host_window, Required{});
}
template <class M, class V>
  requires Is<M, request::CancelEmojiPanel> || Is<M, request::CancelTranslationPanel>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
}
template <Is<request::OpenTranslationPanel> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("host_window", m.host_window, Required{});
  v("selected_text", m.selected_text, Required{});
  v("replace_selection", m.replace_selection, Required{});
}
template <Is<request::VoiceCommitApplied> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("accepted", m.accepted, Required{});
}
template <Is<request::SetUiMode> M, class V>
void visit_fields(M& m, V& v) {
  v("host_rendered", m.host_rendered, Required{});
}

// Server events.
template <Is<server_event::EngineReady> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
  v("generation", m.generation, Required{});
}
template <Is<server_event::CandidatesReady> M, class V>
void visit_fields(M& m, V& v) {
  v("generation", m.generation, Required{});
  v("revision", m.revision, Required{});
}
template <Is<server_event::InputReady> M, class V>
void visit_fields(M& m, V& v) {
  v("generation", m.generation, Required{});
}
template <Is<server_event::VoiceRevision> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("revision", m.revision, Required{});
  v("text", m.text, Required{});
  v("finished", m.finished, Required{});
}
template <Is<server_event::EmojiPanelCommit> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("text", m.text, Required{});
  v("caret_back", m.caret_back, OmitDefault{});
}
template <class M, class V>
  requires Is<M, server_event::EmojiPanelCancel> || Is<M, server_event::TranslationPanelCancel>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
}
template <Is<server_event::TranslationPanelCommit> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, Required{});
  v("text", m.text, Required{});
}
template <Is<server_event::Commit> M, class V>
void visit_fields(M& m, V& v) {
  v("delete_before", m.delete_before, OmitDefault{});
  v("text", m.text, Required{});
}
template <Is<server_event::OpenUrl> M, class V>
void visit_fields(M& m, V& v) {
  v("url", m.url, Required{});
}
template <Is<server_event::Notice> M, class V>
void visit_fields(M& m, V& v) {
  v("message", m.message, Required{});
}
template <class M, class V>
  requires Is<M, server_event::CandidateClick> || Is<M, server_event::CandidateUnlearn>
void visit_fields(M& m, V& v) {
  v("index", m.index, Required{});
  v("candidate_revision", m.candidate_revision, Required{});
}
template <Is<server_event::CandidatePage> M, class V>
void visit_fields(M& m, V& v) {
  v("delta", m.delta, Required{});
  v("candidate_revision", m.candidate_revision, Required{});
}
template <Is<server_event::CandidateExpand> M, class V>
void visit_fields(M& m, V& v) {
  v("candidate_revision", m.candidate_revision, Required{});
}
template <Is<server_event::InvokeAction> M, class V>
void visit_fields(M& m, V& v) {
  v("id", m.id, Required{});
}
template <Is<server_event::InvokeInputTool> M, class V>
void visit_fields(M& m, V& v) {
  v("id", m.id, Required{});
  v("host_window", m.host_window, Required{});
}
template <Is<server_event::PreservedKeys> M, class V>
void visit_fields(M& m, V& v) {
  v("keys", m.keys, Required{});
}
template <Is<server_event::ActivateLang> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
}

// Responses.
template <Is<response::InputLanguage> M, class V>
void visit_fields(M& m, V& v) {
  v("lang", m.lang, Required{});
}
template <Is<response::VoiceSession> M, class V>
void visit_fields(M& m, V& v) {
  v("capture", m.capture, NullNothingHeld{});
  v("recording", m.recording, Required{});
}
template <Is<response::HostKeyPending> M, class V>
void visit_fields(M& m, V& v) {
  v("pending", m.pending, Required{});
}
template <Is<response::KeyBatch> M, class V>
void visit_fields(M& m, V& v) {
  v("eaten", m.eaten, Required{});
  v("responses", m.responses, Required{});
}
template <Is<response::HelloAck> M, class V>
void visit_fields(M& m, V& v) {
  v("proto_ver", m.proto_ver, Required{});
  v("build", m.build, Required{});
  v("accepted", m.accepted, Required{});
  v("preserved", m.preserved, OmitDefault{});
}
template <Is<response::KeyResponse> M, class V>
void visit_fields(M& m, V& v) {
  v("requested_native_mode", m.requested_native_mode, OmitNothing{});
  v("eaten", m.eaten, Required{});
  v("delete_before", m.delete_before, OmitDefault{});
  v("commit_text", m.commit_text, OmitNothing{});
  v("caret_back", m.caret_back, OmitDefault{});
  v("host_key", m.host_key, OmitNothing{});
  v("candidate_space", m.candidate_space, OmitDefault{});
  v("composing", m.composing, OmitNothing{});
  v("candidates", m.candidates, OmitNothing{});
  v("selected", m.selected, OmitDefault{});
  v("candidates_visible", m.candidates_visible, OmitDefault{});
  v("candidate_revision", m.candidate_revision, OmitNothing{});
  v("commit_token", m.commit_token, OmitNothing{});
  v("commit_target", m.commit_target, OmitNothing{});
  v("candidates_pending", m.candidates_pending, OmitDefault{});
  v("has_more", m.has_more, OmitDefault{});
  v("page", m.page, OmitDefault{});
  v("page_count", m.page_count, OmitDefault{});
}
template <Is<response::Event> M, class V>
void visit_fields(M& m, V& v) {
  v("event", m.event, Required{});
}
template <Is<response::ControlAck> M, class V>
void visit_fields(M& m, V& v) {
  v("ok", m.ok, Required{});
  v("message", m.message, OmitDefault{});
  v("status", m.status, OmitNothing{});
  v("download", m.download, OmitNothing{});
}
template <Is<response::ControlResult> M, class V>
void visit_fields(M& m, V& v) {
  v("ok", m.ok, Required{});
  v("message", m.message, OmitDefault{});
  v("offline", m.offline, OmitNothing{});
  v("text", m.text, OmitNothing{});
  v("source", m.source, OmitDefault{});
  v("url", m.url, OmitDefault{});
}
template <Is<response::Error> M, class V>
void visit_fields(M& m, V& v) {
  v("code", m.code, Required{});
  v("message", m.message, Required{});
}

// The tag member and the wire names of each union, in declaration order.
template <class U>
struct UnionInfo;

template <>
struct UnionInfo<Request> {
  static constexpr std::string_view tag = "t";
  static constexpr std::array<std::string_view, 25> names = {
      "Hello",          "KeyEvent",         "CaretRect",          "InputLanguage",
      "ProfileChanged", "RefreshEngine",    "RefreshCandidates",  "ResumeInput",
      "ValidateHostKey", "CommitApplied",   "FocusChanged",       "CandidateAction",
      "Selection",      "PollEvent",        "Control",            "PreservedKey",
      "OpenEmojiPanel", "CancelEmojiPanel", "OpenOcrCapture",     "OpenTranslationPanel",
      "CancelTranslationPanel", "VoiceCommitApplied", "VoiceSession", "SetUiMode",
      "Bye"};
};

template <>
struct UnionInfo<Response> {
  static constexpr std::string_view tag = "t";
  static constexpr std::array<std::string_view, 11> names = {
      "InputLanguage", "VoiceSession", "HostKeyPending", "KeyBatch",      "HelloAck", "KeyResponse",
      "Event",         "ControlAck",   "ControlResult",  "Ack",           "Error"};
};

template <>
struct UnionInfo<ServerEvent> {
  static constexpr std::string_view tag = "e";
  static constexpr std::array<std::string_view, 20> names = {
      "EngineReady",      "CandidatesReady",   "InputReady",       "VoiceRevision",
      "EmojiPanelCommit", "EmojiPanelCancel",  "TranslationPanelCommit", "TranslationPanelCancel",
      "Commit",           "RequestSelection",  "OpenUrl",          "Notice",
      "CandidateClick",   "CandidatePage",     "CandidateExpand",  "CandidateUnlearn",
      "InvokeAction",     "InvokeInputTool",   "PreservedKeys",    "ActivateLang"};
};

template <>
struct UnionInfo<ControlAction> {
  static constexpr std::string_view tag = "a";
  static constexpr std::array<std::string_view, 31> names = {
      "Status",           "FlushUserModels",      "ClearUserModel",        "RemovePack",
      "Reload",           "ActivateLang",         "CloudBackup",           "OpenWritingTool",
      "OpenBatchOcr",     "ImportBatchOcrFiles",  "InvokeInputTool",       "CloudRestore",
      "Shutdown",         "OfflineStatus",        "OfflineDownload",       "OfflinePauseDownload",
      "OfflineCancelDownload", "OfflineDeletePackages", "OfflineReverify", "OfflineSetEnabled",
      "OfflinePacks",     "Translate",            "OfflineScreenshot",     "OcrFile",
      "AsrFile",          "CommitText",           "WordPackList",          "WordPackDownload",
      "WordPackSetEnabled", "WordPackRemove",     "HotwordsRefresh"};
};

template <class U>
inline constexpr bool kNamesMatchAlternatives =
    UnionInfo<U>::names.size() == std::variant_size_v<typename U::Base>;
static_assert(kNamesMatchAlternatives<Request> && kNamesMatchAlternatives<Response> &&
              kNamesMatchAlternatives<ServerEvent> && kNamesMatchAlternatives<ControlAction>);

inline constexpr std::array<std::string_view, 3> kRoleNames = {"input", "event", "control"};
inline constexpr std::array<std::string_view, 5> kCandidateActionKindNames = {"select", "page", "close", "expand",
                                                                               "unlearn"};
inline constexpr std::array<std::string_view, 2> kInputToolNames = {"voice", "ocr"};
inline constexpr std::array<std::string_view, 7> kOfflineStateNames = {
    "unsupported", "signed_out", "downloading", "provisioning", "ready", "error", "not_downloaded"};
inline constexpr std::array<std::string_view, 4> kOcrAvailabilityNames = {"unsupported", "available", "installed",
                                                                          "ready"};

}  // namespace tavn::message_fields
