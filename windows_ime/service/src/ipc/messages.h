// SPDX-License-Identifier: Apache-2.0
#pragma once
// The message set of the service's pipe: requests of every client, the service's responses with
// the server events inside them, and the control actions of the control clients. Each union is a
// std::variant whose alternatives stand in the order of their declaration, which the codecs use
// to find an alternative's wire name. Fields hold their "when absent" value when default built.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavn {

// The version of this message set that every Hello names; the service refuses any other.
inline constexpr std::uint32_t kProtocolVersion = 24;

// A text as its UTF-16 code units, in order; surrogates are not paired up here.
using Utf16Text = std::vector<std::uint16_t>;

enum class Role : std::uint8_t { input, event, control };
enum class CandidateActionKind : std::uint8_t { select, page, close, expand, unlearn };
enum class InputTool : std::uint8_t { voice, ocr };

// A range of the host document in UTF-16 offsets.
struct CommitTarget {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  bool operator==(const CommitTarget&) const = default;
};

// What the host holds after applying a commit.
struct AppliedCommit {
  Utf16Text inserted_utf16;
  std::optional<CommitTarget> target;
  bool operator==(const AppliedCommit&) const = default;
};

struct HostKey {
  std::uint32_t vk = 0;
  std::uint32_t key_flags = 0;
  std::uint32_t mods = 0;
  bool key_up = false;
  bool operator==(const HostKey&) const = default;
};

struct Cand {
  std::string text;
  double score = 0.0;  // a score that is not finite travels as null and reads back as NaN
  std::string label;
  std::optional<std::string> display;
  bool operator==(const Cand&) const = default;
};

struct PreservedKey {
  std::string id;
  std::uint32_t vk = 0;
  std::uint32_t mods = 0;
  bool operator==(const PreservedKey&) const = default;
};

struct ServiceStatus {
  std::string build;
  std::uint32_t version_code = 0;
  std::uint64_t config_version = 0;
  std::vector<std::string> installed_langs;
  std::vector<std::string> available_langs;
  bool logged_in = false;
  std::uint32_t connections = 0;
  bool operator==(const ServiceStatus&) const = default;
};

// A package download that runs or is paused, as the service shows it.
struct DownloadProgress {
  std::string phase = "building";  // "building", "downloading", "paused", "extracting"
  std::string file_name;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::uint64_t bytes_per_sec = 0;
  std::uint64_t eta_secs = 0;
  bool paused = false;
  bool operator==(const DownloadProgress&) const = default;
};

enum class OfflineState : std::uint8_t { unsupported, signed_out, downloading, provisioning, ready, error, not_downloaded };
enum class OcrAvailability : std::uint8_t { unsupported, available, installed, ready };

struct LangStatus {
  std::string code;
  OcrAvailability ocr = OcrAvailability::unsupported;
  std::uint64_t estimated_bytes = 0;
  bool selected = false;
  bool operator==(const LangStatus&) const = default;
};

// The offline recognition feature as the settings program shows it.
struct OfflineSnapshot {
  OfflineState state = OfflineState::unsupported;
  std::string message;
  std::string error_code;
  bool visible = false;
  bool enabled = false;
  std::vector<LangStatus> langs;
  std::optional<DownloadProgress> download;
  std::string dialect;
  std::string last_source;
  bool busy = false;
  std::string version;
  bool operator==(const OfflineSnapshot&) const = default;
};

namespace control_action {

struct Status {
  bool operator==(const Status&) const = default;
};
struct FlushUserModels {
  bool operator==(const FlushUserModels&) const = default;
};
struct ClearUserModel {
  std::string lang;
  bool operator==(const ClearUserModel&) const = default;
};
struct RemovePack {
  std::string lang;
  bool operator==(const RemovePack&) const = default;
};
struct Reload {
  bool operator==(const Reload&) const = default;
};
struct ActivateLang {
  std::string lang;
  bool operator==(const ActivateLang&) const = default;
};
struct CloudBackup {
  std::string lang;
  bool operator==(const CloudBackup&) const = default;
};
struct OpenWritingTool {
  bool operator==(const OpenWritingTool&) const = default;
};
struct OpenBatchOcr {
  bool operator==(const OpenBatchOcr&) const = default;
};
struct ImportBatchOcrFiles {
  std::uint64_t account_id = 0;
  std::vector<std::filesystem::path> paths;
  bool operator==(const ImportBatchOcrFiles&) const = default;
};
struct InvokeInputTool {
  InputTool tool = InputTool::voice;
  std::uint64_t host_window = 0;
  bool operator==(const InvokeInputTool&) const = default;
};
struct CloudRestore {
  std::string lang;
  bool merge = false;
  bool lexicon = false;
  bool settings = false;
  bool phrases = false;
  bool operator==(const CloudRestore&) const = default;
};
struct Shutdown {
  bool operator==(const Shutdown&) const = default;
};
// refresh: look the packages up again instead of answering from what is known.
struct OfflineStatus {
  bool refresh = false;
  bool operator==(const OfflineStatus&) const = default;
};
struct OfflineDownload {
  std::vector<std::string> langs;
  bool operator==(const OfflineDownload&) const = default;
};
struct OfflinePauseDownload {
  bool operator==(const OfflinePauseDownload&) const = default;
};
struct OfflineCancelDownload {
  bool operator==(const OfflineCancelDownload&) const = default;
};
struct OfflineDeletePackages {
  bool operator==(const OfflineDeletePackages&) const = default;
};
struct OfflineReverify {
  bool operator==(const OfflineReverify&) const = default;
};
struct OfflineSetEnabled {
  bool enabled = false;
  bool operator==(const OfflineSetEnabled&) const = default;
};
struct OfflinePacks {
  bool operator==(const OfflinePacks&) const = default;
};
struct Translate {
  std::string text;
  std::string source;
  std::string target;
  bool operator==(const Translate&) const = default;
};
struct OfflineScreenshot {
  std::string file_name;
  std::string lang;
  std::string api_base;
  std::uint64_t account_id = 0;
  bool operator==(const OfflineScreenshot&) const = default;
};
struct OcrFile {
  std::string path;
  std::string lang;
  std::optional<std::string> file_key;
  bool operator==(const OcrFile&) const = default;
};
struct AsrFile {
  std::string path;
  std::string lang;
  bool operator==(const AsrFile&) const = default;
};
struct CommitText {
  std::string text;
  bool operator==(const CommitText&) const = default;
};
struct WordPackList {
  std::string lang;
  bool refresh = false;
  bool operator==(const WordPackList&) const = default;
};
struct WordPackDownload {
  std::string lang;
  std::string id;
  bool operator==(const WordPackDownload&) const = default;
};
struct WordPackSetEnabled {
  std::string lang;
  std::string id;
  bool enabled = false;
  bool operator==(const WordPackSetEnabled&) const = default;
};
struct WordPackRemove {
  std::string lang;
  std::string id;
  bool operator==(const WordPackRemove&) const = default;
};
struct HotwordsRefresh {
  std::string lang;
  bool operator==(const HotwordsRefresh&) const = default;
};

}  // namespace control_action

struct ControlAction
    : std::variant<control_action::Status, control_action::FlushUserModels, control_action::ClearUserModel,
                   control_action::RemovePack, control_action::Reload, control_action::ActivateLang,
                   control_action::CloudBackup, control_action::OpenWritingTool, control_action::OpenBatchOcr,
                   control_action::ImportBatchOcrFiles, control_action::InvokeInputTool, control_action::CloudRestore,
                   control_action::Shutdown, control_action::OfflineStatus, control_action::OfflineDownload,
                   control_action::OfflinePauseDownload, control_action::OfflineCancelDownload,
                   control_action::OfflineDeletePackages, control_action::OfflineReverify,
                   control_action::OfflineSetEnabled, control_action::OfflinePacks, control_action::Translate,
                   control_action::OfflineScreenshot,
                   control_action::OcrFile, control_action::AsrFile, control_action::CommitText,
                   control_action::WordPackList, control_action::WordPackDownload, control_action::WordPackSetEnabled,
                   control_action::WordPackRemove, control_action::HotwordsRefresh> {
  using variant::variant;
  using Base = variant;
};

namespace request {

struct Hello {
  std::uint32_t proto_ver = 0;
  std::string session_id;
  std::string build;
  Role role = Role::input;
  std::optional<std::string> process;
  bool operator==(const Hello&) const = default;
};
struct KeyEvent {
  std::uint32_t vk = 0;
  std::uint32_t scan = 0;
  std::uint32_t key_flags = 0;
  std::uint32_t mods = 0;
  std::optional<std::string> lang_hint{};
  bool test_only = false;
  bool key_up = false;
  std::optional<Utf16Text> host_utf16{};
  bool document_start = false;
  bool candidate_space = false;
  bool manual_fvs = false;
  bool operator==(const KeyEvent&) const = default;
};
struct CaretRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::uint32_t dpi = 0;
  bool fallback = false;
  bool operator==(const CaretRect&) const = default;
};
struct InputLanguage {
  std::optional<std::string> lang;
  bool operator==(const InputLanguage&) const = default;
};
struct ProfileChanged {
  std::string lang;
  bool native_mode = false;
  bool operator==(const ProfileChanged&) const = default;
};
struct RefreshEngine {
  std::string lang;
  std::uint64_t generation = 0;
  bool operator==(const RefreshEngine&) const = default;
};
struct RefreshCandidates {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  bool operator==(const RefreshCandidates&) const = default;
};
struct ResumeInput {
  std::uint64_t generation = 0;
  bool operator==(const ResumeInput&) const = default;
};
struct ValidateHostKey {
  std::uint64_t token = 0;
  bool operator==(const ValidateHostKey&) const = default;
};
struct CommitApplied {
  std::uint64_t token = 0;
  bool success = false;
  bool continue_input = false;
  std::optional<AppliedCommit> applied;
  std::optional<Utf16Text> host_utf16{};
  bool document_start = false;
  bool operator==(const CommitApplied&) const = default;
};
struct FocusChanged {
  std::optional<std::uint64_t> host_window{};
  bool in_password = false;
  std::optional<Utf16Text> host_utf16{};
  bool document_start = false;
  std::optional<bool> focused;
  bool operator==(const FocusChanged&) const = default;
};
struct CandidateAction {
  CandidateActionKind action = CandidateActionKind::select;
  std::uint32_t index = 0;
  std::int32_t delta = 0;
  std::optional<std::uint64_t> candidate_revision;
  bool operator==(const CandidateAction&) const = default;
};
struct Selection {
  std::string text;
  bool operator==(const Selection&) const = default;
};
struct PollEvent {
  std::uint32_t timeout_ms = 0;
  bool operator==(const PollEvent&) const = default;
};
struct Control {
  ControlAction action;
  bool operator==(const Control&) const = default;
};
struct PreservedKey {
  std::string id;
  bool operator==(const PreservedKey&) const = default;
};
struct OpenEmojiPanel {
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;
  bool operator==(const OpenEmojiPanel&) const = default;
};
struct CancelEmojiPanel {
  std::uint64_t capture = 0;
  bool operator==(const CancelEmojiPanel&) const = default;
};
struct OpenOcrCapture {
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;
  bool operator==(const OpenOcrCapture&) const = default;
};
struct OpenTranslationPanel {
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;
  std::string selected_text;
  bool replace_selection = false;
  bool operator==(const OpenTranslationPanel&) const = default;
};
struct CancelTranslationPanel {
  std::uint64_t capture = 0;
  bool operator==(const CancelTranslationPanel&) const = default;
};
struct VoiceCommitApplied {
  std::uint64_t capture = 0;
  bool accepted = false;
  bool operator==(const VoiceCommitApplied&) const = default;
};
struct VoiceSession {
  bool operator==(const VoiceSession&) const = default;
};
struct SetUiMode {
  bool host_rendered = false;
  bool operator==(const SetUiMode&) const = default;
};
struct Bye {
  bool operator==(const Bye&) const = default;
};

}  // namespace request

struct Request
    : std::variant<request::Hello, request::KeyEvent, request::CaretRect, request::InputLanguage,
                   request::ProfileChanged, request::RefreshEngine, request::RefreshCandidates, request::ResumeInput,
                   request::ValidateHostKey, request::CommitApplied, request::FocusChanged, request::CandidateAction,
                   request::Selection, request::PollEvent, request::Control, request::PreservedKey,
                   request::OpenEmojiPanel, request::CancelEmojiPanel, request::OpenOcrCapture,
                   request::OpenTranslationPanel, request::CancelTranslationPanel, request::VoiceCommitApplied,
                   request::VoiceSession, request::SetUiMode, request::Bye> {
  using variant::variant;
  using Base = variant;
};

namespace server_event {

struct EngineReady {
  std::string lang;
  std::uint64_t generation = 0;
  bool operator==(const EngineReady&) const = default;
};
struct CandidatesReady {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  bool operator==(const CandidatesReady&) const = default;
};
struct InputReady {
  std::uint64_t generation = 0;
  bool operator==(const InputReady&) const = default;
};
struct VoiceRevision {
  std::uint64_t capture = 0;
  std::uint64_t revision = 0;
  std::string text;
  bool finished = false;
  bool operator==(const VoiceRevision&) const = default;
};
struct EmojiPanelCommit {
  std::uint64_t capture = 0;
  std::string text;
  std::uint32_t caret_back = 0;
  bool operator==(const EmojiPanelCommit&) const = default;
};
struct EmojiPanelCancel {
  std::uint64_t capture = 0;
  bool operator==(const EmojiPanelCancel&) const = default;
};
struct TranslationPanelCommit {
  std::uint64_t capture = 0;
  std::string text;
  bool operator==(const TranslationPanelCommit&) const = default;
};
struct TranslationPanelCancel {
  std::uint64_t capture = 0;
  bool operator==(const TranslationPanelCancel&) const = default;
};
struct Commit {
  std::uint32_t delete_before = 0;
  std::string text;
  bool operator==(const Commit&) const = default;
};
struct RequestSelection {
  bool operator==(const RequestSelection&) const = default;
};
struct OpenUrl {
  std::string url;
  bool operator==(const OpenUrl&) const = default;
};
struct Notice {
  std::string message;
  bool operator==(const Notice&) const = default;
};
struct CandidateClick {
  std::uint32_t index = 0;
  std::uint64_t candidate_revision = 0;
  bool operator==(const CandidateClick&) const = default;
};
struct CandidatePage {
  std::int32_t delta = 0;
  std::uint64_t candidate_revision = 0;
  bool operator==(const CandidatePage&) const = default;
};
struct CandidateExpand {
  std::uint64_t candidate_revision = 0;
  bool operator==(const CandidateExpand&) const = default;
};
struct CandidateUnlearn {
  std::uint32_t index = 0;
  std::uint64_t candidate_revision = 0;
  bool operator==(const CandidateUnlearn&) const = default;
};
struct InvokeAction {
  std::string id;
  bool operator==(const InvokeAction&) const = default;
};
struct InvokeInputTool {
  std::string id;
  std::uint64_t host_window = 0;
  bool operator==(const InvokeInputTool&) const = default;
};
struct PreservedKeys {
  std::vector<PreservedKey> keys;
  bool operator==(const PreservedKeys&) const = default;
};
struct ActivateLang {
  std::string lang;
  bool operator==(const ActivateLang&) const = default;
};

}  // namespace server_event

struct ServerEvent
    : std::variant<server_event::EngineReady, server_event::CandidatesReady, server_event::InputReady,
                   server_event::VoiceRevision, server_event::EmojiPanelCommit, server_event::EmojiPanelCancel,
                   server_event::TranslationPanelCommit, server_event::TranslationPanelCancel, server_event::Commit,
                   server_event::RequestSelection, server_event::OpenUrl, server_event::Notice,
                   server_event::CandidateClick, server_event::CandidatePage, server_event::CandidateExpand,
                   server_event::CandidateUnlearn, server_event::InvokeAction, server_event::InvokeInputTool,
                   server_event::PreservedKeys, server_event::ActivateLang> {
  using variant::variant;
  using Base = variant;
};

struct Response;

namespace response {

struct InputLanguage {
  std::string lang;
  bool operator==(const InputLanguage&) const = default;
};
struct VoiceSession {
  std::optional<std::uint64_t> capture;
  bool recording = false;
  bool operator==(const VoiceSession&) const = default;
};
struct HostKeyPending {
  bool pending = false;
  bool operator==(const HostKeyPending&) const = default;
};
struct KeyBatch {
  bool eaten = false;
  std::vector<Response> responses;
  bool operator==(const KeyBatch&) const;
};
struct HelloAck {
  std::uint32_t proto_ver = 0;
  std::string build;
  bool accepted = false;
  std::vector<PreservedKey> preserved;
  bool operator==(const HelloAck&) const = default;
};
struct KeyResponse {
  std::optional<bool> requested_native_mode;
  bool eaten = false;
  std::uint32_t delete_before = 0;
  std::optional<std::string> commit_text;
  std::uint32_t caret_back = 0;
  std::optional<HostKey> host_key;
  bool candidate_space = false;
  std::optional<std::string> composing;
  std::optional<std::vector<Cand>> candidates;
  std::uint32_t selected = 0;
  bool candidates_visible = false;
  std::optional<std::uint64_t> candidate_revision;
  std::optional<std::uint64_t> commit_token;
  std::optional<CommitTarget> commit_target;
  bool candidates_pending = false;
  bool has_more = false;
  std::uint32_t page = 0;
  std::uint32_t page_count = 0;
  bool operator==(const KeyResponse&) const = default;
};
struct Event {
  ServerEvent event;
  bool operator==(const Event&) const = default;
};
struct ControlAck {
  bool ok = false;
  std::string message;
  std::optional<ServiceStatus> status;
  // With the status: the offline package download while one runs or is paused.
  std::optional<DownloadProgress> download;
  bool operator==(const ControlAck&) const = default;
};
struct ControlResult {
  bool ok = false;
  std::string message;
  std::optional<OfflineSnapshot> offline;
  std::optional<std::string> text;
  std::string source;
  std::string url;
  bool operator==(const ControlResult&) const = default;
};
struct Ack {
  bool operator==(const Ack&) const = default;
};
struct Error {
  std::uint32_t code = 0;
  std::string message;
  bool operator==(const Error&) const = default;
};

}  // namespace response

struct Response
    : std::variant<response::InputLanguage, response::VoiceSession, response::HostKeyPending, response::KeyBatch,
                   response::HelloAck, response::KeyResponse, response::Event, response::ControlAck,
                   response::ControlResult, response::Ack, response::Error> {
  using variant::variant;
  using Base = variant;
};

inline bool response::KeyBatch::operator==(const KeyBatch& other) const {
  return eaten == other.eaten && responses == other.responses;
}

}  // namespace tavn
