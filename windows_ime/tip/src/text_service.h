#pragma once
// The one object the framework makes of the text service in an application thread: the
// framework interfaces it implements, the state of the input method in that application, and its
// activation and deactivation.
#include <atomic>
#include <cstdint>
#include <string>

#include "caret_tracker.h"
#include "composition.h"
#include "module_counts.h"
#include "service_pipe_client.h"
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
  // Over another system for the channel to the service (tests).
  explicit CTextService(PipeClientSystem pipe_system);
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

 private:
  ~CTextService();
  HRESULT ActivateKeySink();
  void CheckActiveProfile();
  void LeaveProfile();
  void OnConnectionChanged();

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
  Composition composition_{this};
  CaretTracker caret_tracker_{static_cast<tsf::ITfTextLayoutSink*>(this)};
  ServicePipeClient pipe_;
};

}  // namespace tavn::tip
