// SPDX-License-Identifier: Apache-2.0
// Activation and deactivation of the text service on an application thread.
#include <cstdint>

#include "compartment_value.h"
#include "display_attributes.h"
#include "query_interface.h"
#include "text_service.h"
#include "tip/com/class_factory.h"
#include "tip/tsf/profiles.h"
#include "tip_ids.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

std::uint32_t hr_bits(HRESULT status) { return static_cast<std::uint32_t>(status); }


}  // namespace

HRESULT CTextService::Activate(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id) {
  return ActivateEx(thread_mgr, client_id, 0);
}

HRESULT CTextService::ActivateEx(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id, DWORD flags) {
  initLogFile();
  if (thread_mgr == nullptr) return com::E_INVALIDARG;
  thread_mgr_ = com::ComPtr<tsf::ITfThreadMgr>(thread_mgr);
  client_id_ = client_id;
  secure_mode_ = (flags & tsf::TF_TMAE_SECUREMODE) != 0;
  tip_log("Activate: clientId={} secure={}", client_id_, secure_mode_ ? 1 : 0);

  if (const HRESULT status = AdviseThreadSinks(); com::failed(status)) {
    tip_log("AdviseThreadSinks 失败 hr=0x{:08x}", hr_bits(status));
    (void)Deactivate();
    return status;
  }

  com::ComPtr<tsf::ITfCategoryMgr> categories;
  const HRESULT created = com::CoCreateInstance(tsf::CLSID_TF_CategoryMgr, nullptr, com::CLSCTX_INPROC_SERVER,
                                                tsf::IID_ITfCategoryMgr, reinterpret_cast<void**>(categories.put()));
  if (com::succeeded(created) && categories) {
    (void)categories->RegisterGUID(kComposingAttributeGuid, &composing_attribute_atom_);
  } else {
    tip_log("CategoryMgr 创建失败 hr=0x{:08x}，组字下划线不可用", hr_bits(com::failed(created) ? created : com::E_NOINTERFACE));
  }

  if (!secure_mode_) {
    if (const HRESULT status = ActivateKeySink(); com::failed(status)) {
      tip_log("AdviseKeyEventSink 失败 hr=0x{:08x}", hr_bits(status));
      (void)Deactivate();
      return status;
    }
    CheckActiveProfile();
    lang_bar_button_ = com::ComPtr<CLangBarButton>::adopt(new CLangBarButton(this));
    (void)lang_bar_button_->Register(thread_mgr_.get());
    ShowLanguageOnButton();
    if (EnsureEventWindow()) StartEventChannel();
    (void)preserved_keys_.Register(thread_mgr_.get(), client_id_, pipe_.preserved_keys());
  }

  // The document that has the focus already gets its first report, in secure mode too.
  com::ComPtr<tsf::ITfDocumentMgr> focused;
  if (com::succeeded(thread_mgr_->GetFocus(focused.put())) && focused) {
    (void)static_cast<tsf::ITfThreadMgrEventSink*>(this)->OnSetFocus(focused.get(), nullptr);
  }
  return com::S_OK;
}

HRESULT CTextService::ActivateKeySink() {
  com::ComPtr<tsf::ITfKeystrokeMgr> keystrokes;
  if (const HRESULT status = query_interface(thread_mgr_.get(), tsf::IID_ITfKeystrokeMgr, keystrokes);
      com::failed(status)) {
    return status;
  }
  const HRESULT status = keystrokes->AdviseKeyEventSink(client_id_, static_cast<tsf::ITfKeyEventSink*>(this), com::TRUE);
  if (com::failed(status)) return status;
  key_sink_advised_ = true;
  return com::S_OK;
}

// Whether one of this service's keyboard profiles is the active one; failures are silent.
void CTextService::CheckActiveProfile() {
  com::ComPtr<tsf::ITfInputProcessorProfileMgr> profiles;
  if (com::failed(com::CoCreateInstance(tsf::CLSID_TF_InputProcessorProfiles, nullptr, com::CLSCTX_INPROC_SERVER,
                                        tsf::IID_ITfInputProcessorProfileMgr, reinterpret_cast<void**>(profiles.put()))) ||
      !profiles) {
    return;
  }
  tsf::TF_INPUTPROCESSORPROFILE profile;
  if (com::failed(profiles->GetActiveProfile(tsf::GUID_TFCAT_TIP_KEYBOARD, &profile))) return;
  if (profile.dwProfileType == tsf::TF_PROFILETYPE_INPUTPROCESSOR && profile.clsid == kTextServiceClsid) {
    profile_active_ = true;
    (void)Resync(false);
    (void)PushProfile();
  }
}

HRESULT CTextService::AdviseThreadSinks() {
  if (!thread_mgr_) return com::E_UNEXPECTED;
  com::ComPtr<tsf::ITfSource> source;
  if (const HRESULT status = query_interface(thread_mgr_.get(), tsf::IID_ITfSource, source); com::failed(status)) {
    return status;
  }
  const HRESULT advised = source->AdviseSink(tsf::IID_ITfThreadMgrEventSink,
                                             static_cast<tsf::ITfThreadMgrEventSink*>(this), &thread_mgr_sink_cookie_);
  if (com::failed(advised)) return advised;
  (void)source->AdviseSink(tsf::IID_ITfThreadFocusSink, static_cast<tsf::ITfThreadFocusSink*>(this),
                           &thread_focus_sink_cookie_);
  (void)source->AdviseSink(tsf::IID_ITfInputProcessorProfileActivationSink,
                           static_cast<tsf::ITfInputProcessorProfileActivationSink*>(this), &profile_sink_cookie_);

  com::ComPtr<tsf::ITfCompartmentMgr> compartments;
  if (const HRESULT status = query_interface(thread_mgr_.get(), tsf::IID_ITfCompartmentMgr, compartments);
      com::failed(status)) {
    return status;
  }
  if (const HRESULT status =
          compartments->GetCompartment(tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, open_close_compartment_.put());
      com::failed(status)) {
    return status;
  }
  if (!open_close_compartment_) return com::E_NOINTERFACE;

  com::ComPtr<tsf::ITfSource> compartment_source;
  if (const HRESULT status = query_interface(open_close_compartment_.get(), tsf::IID_ITfSource, compartment_source);
      com::failed(status)) {
    return status;
  }
  if (const HRESULT status = compartment_source->AdviseSink(
          tsf::IID_ITfCompartmentEventSink, static_cast<tsf::ITfCompartmentEventSink*>(this), &open_close_sink_cookie_);
      com::failed(status)) {
    return status;
  }

  const CompartmentRead read = read_compartment(*open_close_compartment_);
  if (com::failed(read.status)) return read.status;
  if (read.is_integer) {
    native_mode_ = read.value != 0;
    return com::S_OK;
  }
  if (!read.is_empty) return com::E_UNEXPECTED;
  // Nobody has set the keyboard's state yet: the input method starts switched on.
  writing_native_mode_ = true;
  const HRESULT written = write_compartment(*open_close_compartment_, client_id_, 1);
  const CompartmentRead back = read_compartment(*open_close_compartment_);
  writing_native_mode_ = false;
  if (com::failed(written)) return written;
  if (com::succeeded(back.status) && back.is_integer) native_mode_ = back.value != 0;
  return back.status;
}

void CTextService::UnadviseThreadSinks() {
  if (open_close_compartment_) {
    com::ComPtr<tsf::ITfSource> source;
    if (open_close_sink_cookie_ != tsf::TF_INVALID_COOKIE &&
        com::succeeded(query_interface(open_close_compartment_.get(), tsf::IID_ITfSource, source))) {
      (void)source->UnadviseSink(open_close_sink_cookie_);
    }
    open_close_sink_cookie_ = tsf::TF_INVALID_COOKIE;
    open_close_compartment_.reset();
  }
  if (thread_mgr_) {
    com::ComPtr<tsf::ITfSource> source;
    if (com::succeeded(query_interface(thread_mgr_.get(), tsf::IID_ITfSource, source))) {
      for (DWORD cookie : {thread_mgr_sink_cookie_, thread_focus_sink_cookie_, profile_sink_cookie_}) {
        if (cookie != tsf::TF_INVALID_COOKIE) (void)source->UnadviseSink(cookie);
      }
    }
    thread_mgr_sink_cookie_ = tsf::TF_INVALID_COOKIE;
    thread_focus_sink_cookie_ = tsf::TF_INVALID_COOKIE;
    profile_sink_cookie_ = tsf::TF_INVALID_COOKIE;
  }
}

HRESULT CTextService::Deactivate() {
  profile_active_ = false;
  resync_needed_ = true;
  activate_on_resync_ = false;
  WatchHostWindow(nullptr);
  report_context_.reset();
  focus_window_ = 0;
  transitory_commit_.reset();
  last_key_.armed = false;
  ResetNativeSnapshot();
  has_focus_ = false;
  // No replay outlives the activation: its hooks would reach a text service that is gone.
  if (active_host_key_) EndHookedHostKey(false);
  host_key_dispatch_.reset();
  shortcut_presses_.clear();
  shortcut_target_.reset();
  DropEmojiTarget(true);
  DropTranslationTarget(true);
  EndVoiceHold();
  ClearCandidateSpace();
  ++focus_epoch_;
  tip_log("Deactivate");
  event_channel_.Stop();
  DestroyEventWindow();
  preserved_keys_.UnpreserveAll();
  EndCandidateUi();
  if (lang_bar_button_) {
    lang_bar_button_->Unregister();
    lang_bar_button_.reset();
  }
  if (key_sink_advised_) {
    com::ComPtr<tsf::ITfKeystrokeMgr> keystrokes;
    if (thread_mgr_ && com::succeeded(query_interface(thread_mgr_.get(), tsf::IID_ITfKeystrokeMgr, keystrokes))) {
      (void)keystrokes->UnadviseKeyEventSink(client_id_);
    }
    key_sink_advised_ = false;
  }
  pipe_.Close();
  caret_tracker_.Stop();
  StopWatchingTextEdits();
  UnadviseThreadSinks();
  // The document keeps what was composed; the framework ends the composition itself.
  (void)composition_.Forget();
  thread_mgr_.reset();
  client_id_ = tsf::TF_CLIENTID_NULL;
  return com::S_OK;
}

}  // namespace tavn::tip
