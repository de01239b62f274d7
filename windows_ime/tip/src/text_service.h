// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one object the framework makes of the text service in an application thread: the
// framework interfaces it implements, the state of the input method in that application, and its
// activation and deactivation.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "candidate_ui_element_host.h"
#include "caret_tracker.h"
#include "composition.h"
#include "event_channel.h"
#include "host_key_dispatch.h"
#include "host_key_keyboard.h"
#include "host_records.h"
#include "key_call.h"
#include "key_response.h"
#include "lang_bar_button.h"
#include "server_action.h"
#include "module_counts.h"
#include "panel_targets.h"
#include "preserved_key_set.h"
#include "service_pipe_client.h"
#include "shortcut_target.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/compartment.h"
#include "tip/tsf/display_attribute.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/text_input_processor.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::tip {

using tsf::DWORD;
using tsf::HRESULT;
using tsf::ULONG;

// The modifier word of the key path.
inline constexpr std::uint32_t kModShift = 1U << 0;
inline constexpr std::uint32_t kModCtrl = 1U << 1;
inline constexpr std::uint32_t kModAlt = 1U << 2;
inline constexpr std::uint32_t kModCapsLock = 1U << 3;
inline constexpr std::uint32_t kModWin = 1U << 4;
inline constexpr std::uint32_t kModNumLock = 1U << 5;

class CTextService final : public tsf::ITfTextInputProcessorEx,
                           public tsf::ITfThreadMgrEventSink,
                           public tsf::ITfKeyEventSink,
                           public tsf::ITfCompositionSink,
                           public tsf::ITfDisplayAttributeProvider,
                           public tsf::ITfThreadFocusSink,
                           public tsf::ITfTextEditSink,
                           public tsf::ITfCompartmentEventSink,
                           public tsf::ITfInputProcessorProfileActivationSink,
                           public tsf::ITfTextLayoutSink {
 public:
  CTextService();
  // Over another system for the channel to the service (tests); the event channel then reads the
  // same socket.
  explicit CTextService(PipeClientSystem pipe_system);
  CTextService(PipeClientSystem pipe_system, EventChannelSystem event_system);
  CTextService(const CTextService&) = delete;
  CTextService& operator=(const CTextService&) = delete;

  // IUnknown, for every interface.
  HRESULT QueryInterface(const com::IID& iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITfTextInputProcessor(Ex)
  HRESULT Activate(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id) override;
  HRESULT Deactivate() override;
  HRESULT ActivateEx(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id, DWORD flags) override;

  // ITfDisplayAttributeProvider
  HRESULT EnumDisplayAttributeInfo(tsf::IEnumTfDisplayAttributeInfo** out) override;
  HRESULT GetDisplayAttributeInfo(const com::GUID& guid, tsf::ITfDisplayAttributeInfo** out) override;

  // ITfThreadMgrEventSink
  HRESULT OnInitDocumentMgr(tsf::ITfDocumentMgr* document_mgr) override;
  HRESULT OnUninitDocumentMgr(tsf::ITfDocumentMgr* document_mgr) override;
  HRESULT OnSetFocus(tsf::ITfDocumentMgr* focused, tsf::ITfDocumentMgr* previous) override;
  HRESULT OnPushContext(tsf::ITfContext* context) override;
  HRESULT OnPopContext(tsf::ITfContext* context) override;

  // ITfThreadFocusSink
  HRESULT OnSetThreadFocus() override;
  HRESULT OnKillThreadFocus() override;

  // ITfKeyEventSink
  HRESULT OnSetFocus(tsf::BOOL foreground) override;
  HRESULT OnTestKeyDown(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) override;
  HRESULT OnTestKeyUp(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) override;
  HRESULT OnKeyDown(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) override;
  HRESULT OnKeyUp(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) override;
  HRESULT OnPreservedKey(tsf::ITfContext* context, const com::GUID& guid, tsf::BOOL* eaten) override;

  // ITfTextEditSink
  HRESULT OnEndEdit(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfEditRecord* record) override;

  // ITfCompartmentEventSink
  HRESULT OnChange(const com::GUID& compartment) override;

  // ITfInputProcessorProfileActivationSink
  HRESULT OnActivated(DWORD profile_type, tsf::LANGID langid, const com::GUID& clsid, const com::GUID& category,
                      const com::GUID& profile, tsf::HKL layout, DWORD flags) override;

  // ITfCompositionSink
  HRESULT OnCompositionTerminated(tsf::TfEditCookie cookie, tsf::ITfComposition* composition) override;

  // ITfTextLayoutSink
  HRESULT OnLayoutChange(tsf::ITfContext* context, tsf::TfLayoutCode code, tsf::ITfContextView* view) override;

  HRESULT ReadNativeMode();
  HRESULT WriteNativeMode(bool on);
  void ApplyNativeMode(bool on);
  std::uint32_t CurrentModifiers() const;
  void OpenSettings() const;

  HRESULT AdviseThreadSinks();
  void UnadviseThreadSinks();

  // The service's language and native mode read again and applied; true once both are current.
  bool Resync(bool activate);
  bool SetLanguage(std::string_view code);
  // The language bar's choice: "latin" switches native input off, a language asks the service
  // for it and switches native input on. Empty is no choice.
  void SelectLanguage(std::string_view code);
  bool PushProfile();
  // The caret's screen rectangle in the context (none: the system caret's) to the service.
  void ReportCaret(tsf::ITfContext* context);
  // Asks for the service's language and native mode and a new focus report before the next key.
  void RequestResync();

  // Tells the service where the user types now: the private state, the text before the caret and
  // the window, when the focus moved or the private state changed. No cookie: a session of its own.
  void UpdateInputScope(tsf::ITfContext* context, tsf::TfEditCookie cookie = kNoCookie, bool forced = false);
  // Deferred work made under epoch still applies to context: the focus is this thread's, reported,
  // not private, and the context is still the focused one.
  bool IsCurrentContext(tsf::ITfContext* context, std::uint64_t epoch) const;
  // The context and focused window are those of the last complete report.
  bool IsSameFocus(tsf::ITfContext* context) const;
  // The same, without asking that the report named a window.
  bool IsReportedFocus(tsf::ITfContext* context) const;
  // The top context of the focused document manager, referenced; null when none.
  com::ComPtr<tsf::ITfContext> GetFocusedContext() const;

  // Up to 64 units before the caret and whether they reach the document's start; false for a
  // private field, a composition, a selection or a failed read.
  // In traditional Mongolian a native editor is read where the framework has nothing, filling the
  // snapshot (may be null) a later key compares against.
  bool CollectTextBefore(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string* text,
                         bool* document_start, WindowCaretInsert* snapshot = nullptr);
  // The caret sits right after the one space the text service committed after a candidate.
  bool IsCandidateSpace(tsf::ITfContext* context, tsf::TfEditCookie cookie) const;
  // Remembers the space that ends a committed range, while the caret is right after it.
  void TrackCandidateSpace(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* committed);
  void ClearCandidateSpace();

  // The voice click ends (escape: by the user's Escape), and the voice key's hold.
  void EndVoiceClick(bool escape);
  void EndVoiceHold();

  // The text edit sink moves to the context (null: nowhere).
  HRESULT WatchTextEdits(tsf::ITfContext* context);
  void StopWatchingTextEdits();
  static bool IsTransitoryContext(tsf::ITfContext* context);
  // The focused window of a transitory context gets subclassed; any other subclass goes.
  void WatchHostWindow(tsf::ITfContext* context);

  static constexpr tsf::TfEditCookie kNoCookie = 0xFFFFFFFF;

  // Sends one request and fills the reply: inside the write session that applies it, or (Async)
  // inside a session the framework may grant later.
  using KeyRequest = std::function<bool(tsf::TfEditCookie, KeyResponse&)>;
  using AsyncRequest = std::function<bool(KeyResponse&)>;
  // S_OK applied, S_FALSE stale (the focus, context or connection changed), or the failure.
  HRESULT RequestAndApplyResponse(tsf::ITfContext* context, const KeyRequest& request, KeyResponse* reply,
                                  bool apply_always);
  HRESULT RequestAndApplyResponseAsync(tsf::ITfContext* context, AsyncRequest request);
  // One reply written inside a running write session.
  HRESULT ApplyResponse(tsf::ITfContext* context, tsf::TfEditCookie cookie, const KeyResponse& reply);
  // The mode an answer asked for, written once no edit session runs.
  void ApplyPendingNativeMode();
  // A reply's candidate list to the framework's UI element, and the service told whether the
  // application draws it when that changed.
  void UpdateCandidateUi(const KeyResponse& reply);
  // The element goes; the service hears of the drawing at the next list.
  void EndCandidateUi();
  // What the service was last told: the application draws the candidate list.
  bool host_rendered() const { return host_rendered_; }
  const CandidateUiElementHost& candidate_ui() const { return candidate_ui_; }
  // The selected text, at most 8192 units.
  void CollectSelection(tsf::ITfContext* context, std::u16string* text);
  // The action was made for the window that has the focus now, over the current connection.
  bool FocusMatchesAction(const ServerAction& action) const;
  bool has_pending_native_mode() const { return pending_native_mode_.has_value(); }

  // The message-only window that brings the service's events and the text service's own deferred
  // work onto this thread; true when it exists.
  bool EnsureEventWindow();
  void DestroyEventWindow();
  // One event of the service, on this thread, outside any edit session.
  void ApplyServerAction(const ServerAction& action);
  std::uint64_t event_window() const { return event_window_; }
  const EventChannel& event_channel() const { return event_channel_; }

  // A key the service handed back: queued by the apply, replayed on WM_APP+19 outside any edit
  // session, its CommitApplied sent by the replay.
  HRESULT QueueHostKey(tsf::ITfContext* context, const KeyResponse& reply);
  void DispatchHostKey();
  bool HostKeyStillValid(const HostKeyDispatch& record) const;
  void CompleteHostKey(const HostKeyDispatch& record, bool success, bool matched);
  // The user's own press of the host key, taken out of the recorded shortcut presses.
  bool TakeShortcutPress(tsf::ITfContext* context, std::uint64_t window, const KeyResponse& reply);
  // The end of a replay through the application's own loop (WM_APP+22, or a failure on the way).
  void EndHookedHostKey(bool success);
  void OnHookedHostKeyMessage(std::uintptr_t stage);
  bool has_host_key_dispatch() const { return host_key_dispatch_.has_value(); }
  bool has_active_host_key() const { return active_host_key_.has_value(); }
  KeyboardOverride& keyboard_override() { return keyboard_override_; }

  // A key left to the application as its own shortcut: the document recorded before it goes, and
  // compared on WM_APP+20 once the application has handled it.
  void BeginApplicationShortcut(tsf::ITfContext* context, tsf::TfEditCookie cookie, bool keep_composition_range);
  void FinishApplicationShortcut();
  // The selection is still the one recorded by the current shortcut, under its focus.
  bool SelectionStillSaved(tsf::ITfContext* context, tsf::TfEditCookie cookie);
  // The application ended the composition during the shortcut: a copy, perhaps. True when the
  // composition is given up, false when it is back on its range.
  bool MarkPendingCopy();
  bool ResumePendingCopy(tsf::TfEditCookie cookie);
  // A key typed before WM_APP+20 arrived finds the composition restored first.
  void ResolvePendingCopy(tsf::ITfContext* context);
  void DropShortcutCompositionRange();
  // The text service's own writes during a pending shortcut are not the application's changes.
  void UpdateShortcutDocumentText(std::u16string_view text);
  // The composition ended, its text left in place, before work that must not run inside it;
  // S_FALSE while the text service is itself writing or the context is not current.
  HRESULT SettleApplicationComposition(tsf::ITfContext* context);
  // The focus came back to a window during a voice click: kept when it is the same field, else
  // cancelled.
  void ReanchorTransitoryVoice(tsf::ITfContext* context, std::uint64_t window);
  std::uint64_t shortcut_epoch() const { return shortcut_epoch_; }

  // The service's panels: the target their result goes to captured before they open, the result
  // written back only there, once the focus is back.
  HRESULT BeginEmojiPanel(tsf::ITfContext* context, bool async);
  bool CaptureEmojiTarget(tsf::ITfContext* context);
  void FlushEmojiCommit();
  void DropEmojiTarget(bool cancel);
  HRESULT BeginTranslationPanel(tsf::ITfContext* context, bool async, bool ocr);
  bool CaptureTranslationTarget(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::uint64_t window, bool ocr);
  bool IsTranslationTargetIntact(const TranslationTarget& target, tsf::TfEditCookie cookie);
  void FlushTranslationCommit();
  void DropTranslationTarget(bool cancel);
  bool IsOcrCapture() const { return translation_target_ && translation_target_->ocr; }
  const std::shared_ptr<EmojiTarget>& emoji_target() const { return emoji_target_; }
  const std::shared_ptr<TranslationTarget>& translation_target() const { return translation_target_; }
  std::uint64_t& panel_capture_counter() { return panel_capture_counter_; }

  // A tool action by name that no key brought: the language bar's click, the service's InvokeAction.
  void TriggerPreservedAction(std::string_view name);
  // The language bar's button shows the language while native input is on, else Latin.
  void ShowLanguageOnButton();
  CLangBarButton* lang_bar_button() const { return lang_bar_button_.get(); }
  const PreservedKeySet& preserved_keys() const { return preserved_keys_; }
  const std::shared_ptr<ShortcutTarget>& shortcut_target() const { return shortcut_target_; }

  // What the other parts of the module and the tests read.
  bool secure_mode() const { return secure_mode_; }
  bool native_mode() const { return native_mode_; }
  bool profile_active() const { return profile_active_; }
  bool resync_needed() const { return resync_needed_; }
  bool writing_native_mode() const { return writing_native_mode_; }
  bool key_sink_advised() const { return key_sink_advised_; }
  bool has_focus() const { return has_focus_; }
  std::uint64_t focus_epoch() const { return focus_epoch_; }
  std::uint64_t native_mode_generation() const { return native_mode_generation_; }
  const std::string& language() const { return language_; }
  tsf::TfClientId client_id() const { return client_id_; }
  tsf::TfGuidAtom composing_attribute_atom() const { return composing_attribute_atom_; }
  DWORD thread_mgr_sink_cookie() const { return thread_mgr_sink_cookie_; }
  DWORD thread_focus_sink_cookie() const { return thread_focus_sink_cookie_; }
  DWORD profile_sink_cookie() const { return profile_sink_cookie_; }
  DWORD open_close_sink_cookie() const { return open_close_sink_cookie_; }
  bool activated() const { return static_cast<bool>(thread_mgr_); }
  bool focus_report_pending() const { return focus_report_pending_; }
  bool activate_on_resync() const { return activate_on_resync_; }
  const ServicePipeClient& pipe() const { return pipe_; }
  const CaretTracker& caret_tracker() const { return caret_tracker_; }
  Composition& composition() { return composition_; }
  bool in_private_field() const { return in_private_field_; }
  tsf::ITfContext* report_context() const { return report_context_.get(); }
  std::uint64_t focus_window() const { return focus_window_; }
  std::uint64_t subclassed_window() const { return subclassed_window_; }
  tsf::ITfContext* edit_sink_context() const { return edit_sink_context_.get(); }
  DWORD text_edit_sink_cookie() const { return text_edit_sink_cookie_; }
  bool has_candidate_space() const { return static_cast<bool>(space_range_); }
  std::uint64_t voice_generation() const { return voice_generation_; }
  // The state the key path, the voice keys and the commits keep, read and armed by them.
  LastKey& last_key() { return last_key_; }
  std::optional<TransitoryCommit>& transitory_commit() { return transitory_commit_; }
  WindowCaretInsert& native_snapshot() { return native_snapshot_; }
  ShortcutPresses& shortcut_presses() { return shortcut_presses_; }
  bool& writing() { return writing_; }
  bool& own_edit_pending() { return own_edit_pending_; }
  bool& replay_in_flight() { return replay_in_flight_; }
  bool& voice_active() { return voice_active_; }
  bool& voice_hold() { return voice_hold_; }
  std::uint32_t& voice_hold_vk() { return voice_hold_vk_; }
  std::uint64_t& voice_capture() { return voice_capture_; }
  std::uint64_t& voice_revision() { return voice_revision_; }
  std::uint64_t& voice_epoch() { return voice_epoch_; }
  std::uint64_t& voice_window() { return voice_window_; }

 private:
  ~CTextService();
  HRESULT ActivateKeySink();
  void CheckActiveProfile();
  void LeaveProfile();
  void OnConnectionChanged();
  void PostResync();
  void ResetNativeSnapshot() { native_snapshot_ = WindowCaretInsert{}; }
  // The focus moved to another top context (or none): what belonged to the old one goes.
  void FocusMovedTo(tsf::ITfContext* context);
  bool IsEchoOfTransitoryCommit(tsf::ITfContext* context, tsf::TfEditCookie cookie);
  // A message of the application's window that changes its text or selection by itself.
  void NoteHostEdit(bool voice_click);
  void EndVoiceInputIfAny();
  HRESULT RouteKey(tsf::ITfContext* context, std::uintptr_t wparam, std::intptr_t lparam, bool test, bool release,
                   tsf::BOOL* eaten);
  HRESULT HandleKeyInContext(tsf::ITfContext* context, std::uintptr_t wparam, std::intptr_t lparam, bool test,
                             bool release, tsf::BOOL* eaten);
  bool SendKey(const KeyCall& call, bool test_only, std::optional<std::u16string_view> host_text, bool document_start,
               KeyResponse& reply);
  // The key's request: host facts collected (for a real press), the KeyEvent sent.
  bool RunKeyRequest(KeyCall& call, tsf::TfEditCookie cookie, KeyResponse& reply);
  void RememberShortcutPress(const KeyCall& call, std::uint64_t window, std::uint64_t connection);
  // A variation selector an fvs key committed in a native editor: the editor read again, and its
  // snapshot moved past the selector for the next key to compare with.
  void NoteVariationSelectorCommit(KeyCall& call, tsf::TfEditCookie cookie, bool sent, const KeyResponse& reply);
  void MirrorVariationSelector(KeyCall& call, const KeyResponse& reply);
  // The key path's shortcut pre-test: true when the key goes to the application untouched.
  bool LeaveShortcutToApplication(KeyCall& call, tsf::BOOL* eaten);
  // The target's action, focus, connection and focused window are still those of now.
  bool TargetStillHolds(const ShortcutTarget& target) const;
  HRESULT FinishShortcutInSession(const std::shared_ptr<ShortcutTarget>& target, tsf::TfEditCookie cookie);
  HRESULT SettleChangedShortcut(const std::shared_ptr<ShortcutTarget>& target, tsf::TfEditCookie cookie,
                                const std::u16string& document, bool document_read);

  // One applied reply's bookkeeping, for the report of its commit.
  struct ApplyRecord {
    tsf::ITfContext* context;
    tsf::TfEditCookie cookie;
    const KeyResponse& reply;
    std::uint64_t focus_epoch;
    std::uint64_t shortcut_epoch;
    bool committed = false;
    bool read_back_ok = false;
    std::u16string read_back;
  };
  HRESULT FinishApply(const ApplyRecord& record, HRESULT result);
  // The native insertion into a Scintilla editor; none when the answer is not one for it.
  std::optional<HRESULT> CommitNatively(ApplyRecord& record);

  // A native mode an asynchronous answer asked for.
  struct PendingNativeMode {
    bool value = false;
    std::uint64_t focus_epoch = 0;
    std::uint64_t connection_epoch = 0;
    std::uint64_t generation = 0;
    com::ComPtr<tsf::ITfContext> context;
  };
  static std::intptr_t EventWindowProc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam);
  std::intptr_t OnEventWindowMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
  void StartEventChannel();
  // The context the action needs, with the action's text (or the voice text) applied to it.
  void ApplyVoiceRevision(const ServerAction& action, tsf::ITfContext* context);
  HRESULT WriteFinalVoiceText(tsf::ITfContext* context, tsf::TfEditCookie cookie, const ServerAction& action,
                              std::uint64_t held_voice_epoch);
  bool VoiceWindowHasFocus() const;
  void OpenWebAddress(std::u16string_view address) const;
  static std::intptr_t HostWindowProc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam, std::uintptr_t id, std::uintptr_t ref_data);
  std::intptr_t OnHostWindowMessage(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);
  std::uint64_t NextPanelCapture();
  void OnEmojiPanelCommit(const ServerAction& action);
  void OnTranslationPanelCommit(const ServerAction& action);
  bool CaptureScintillaTarget(tsf::ITfContext* context, std::uint64_t window, bool ocr, NativeSelection native);
  // Panel targets of another context than the one now focused are cancelled.
  void DropPanelTargetsNotOf(tsf::ITfContext* context);
  // The service's InvokeAction or InvokeInputTool: the focus made sure of, then the action.
  void InvokeToolAction(const ServerAction& action, tsf::ITfContext* context);
  // The preserved key's request, its answer applied like a key's; S_OK when applied.
  HRESULT RequestPreservedKey(tsf::ITfContext* context, std::string_view name, KeyResponse& reply);
  // Escape during a voice click: the voice text taken out of the document.
  void CancelVoiceClick(tsf::ITfContext* context);

  CountedObject counted_;
  std::atomic<ULONG> ref_count_{1};
  com::ComPtr<tsf::ITfThreadMgr> thread_mgr_;
  tsf::TfClientId client_id_ = tsf::TF_CLIENTID_NULL;
  bool secure_mode_ = false;
  bool native_mode_ = true;
  bool profile_active_ = false;
  bool resync_needed_ = true;
  bool activate_on_resync_ = false;
  bool writing_native_mode_ = false;
  std::uint64_t native_mode_generation_ = 0;
  bool key_sink_advised_ = false;
  bool has_focus_ = false;
  std::uint64_t focus_epoch_ = 0;
  std::string language_{"latin"};
  DWORD thread_mgr_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  DWORD thread_focus_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  DWORD profile_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  DWORD open_close_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  com::ComPtr<tsf::ITfCompartment> open_close_compartment_;
  tsf::TfGuidAtom composing_attribute_atom_ = tsf::TF_INVALID_GUIDATOM;
  bool resync_running_ = false;
  bool focus_report_pending_ = true;
  bool in_private_field_ = false;
  com::ComPtr<tsf::ITfContext> report_context_;
  std::uint64_t focus_window_ = 0;
  std::uint64_t subclassed_window_ = 0;
  com::ComPtr<tsf::ITfContext> edit_sink_context_;
  DWORD text_edit_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  LastKey last_key_;
  std::optional<TransitoryCommit> transitory_commit_;
  WindowCaretInsert native_snapshot_;
  ShortcutPresses shortcut_presses_;
  bool writing_ = false;
  bool own_edit_pending_ = false;
  bool replay_in_flight_ = false;
  com::ComPtr<tsf::ITfRange> space_range_;
  com::ComPtr<tsf::ITfContext> space_context_;
  // Application shortcuts let through so far: a write across one checks the document again.
  std::uint64_t shortcut_epoch_ = 0;
  std::shared_ptr<ShortcutTarget> shortcut_target_;
  std::optional<PendingNativeMode> pending_native_mode_;
  std::optional<HostKeyDispatch> host_key_dispatch_;
  KeyboardOverride keyboard_override_;
  std::uint64_t message_hook_ = 0;
  std::optional<HostKeyDispatch> active_host_key_;
  std::uint64_t call_hook_ = 0;
  std::uint64_t return_hook_ = 0;
  // The hooks' procedures, reached through the thread's dispatching text service.
  static std::intptr_t GetMessageHookProc(int code, std::uintptr_t remove, std::intptr_t message);
  std::intptr_t OnGetMessageHook(int code, std::uintptr_t remove, std::intptr_t message);
  void OnSendHook(std::intptr_t lparam, bool returned);
  void RemoveReplayHooks();
  bool voice_hold_ = false;
  std::uint32_t voice_hold_vk_ = 0;
  bool voice_active_ = false;
  std::uint64_t voice_generation_ = 0;
  std::uint64_t voice_window_ = 0;
  std::uint64_t voice_capture_ = 0;
  std::uint64_t voice_revision_ = 0;
  std::uint64_t voice_epoch_ = 0;
  std::uint64_t event_window_ = 0;
  PreservedKeySet preserved_keys_;
  std::shared_ptr<EmojiTarget> emoji_target_;
  std::shared_ptr<TranslationTarget> translation_target_;
  std::uint64_t panel_capture_counter_ = 0;
  com::ComPtr<CLangBarButton> lang_bar_button_;
  CandidateUiElementHost candidate_ui_;
  bool host_rendered_ = false;
  Composition composition_{this};
  CaretTracker caret_tracker_{static_cast<tsf::ITfTextLayoutSink*>(this)};
  ServicePipeClient pipe_;
  // After the pipe: it reads the pipe's connection epoch until it stops.
  EventChannel event_channel_;
};

}  // namespace tavn::tip
