// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thread manager of the application thread: ITfThreadMgr, its ITfSource for the thread
// sinks, the compartment manager and (unless made absent) the keystroke manager, the UI element
// manager and the language bar item manager, all one object as QueryInterface sees it.
#include <memory>
#include <optional>
#include <vector>

#include "sim/com_object.h"
#include "sim/compartments.h"
#include "sim/keystrokes.h"
#include "sim/langbar_items.h"
#include "sim/preserved_keys.h"
#include "sim/sink_list.h"
#include "sim/ui_elements.h"
#include "tip/tsf/compartment.h"
#include "tip/tsf/profiles.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

using com::CLSID;
using tsf::LANGID;

class ThreadManager final : public ComObject<tsf::ITfThreadMgr, tsf::ITfSource, tsf::ITfCompartmentMgr,
                                             tsf::ITfKeystrokeMgr, tsf::ITfUIElementMgr, tsf::ITfLangBarItemMgr> {
 public:
  static ComPtr<ThreadManager> create(std::shared_ptr<SinkCookies> cookies);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // ITfThreadMgr
  HRESULT GetFocus(tsf::ITfDocumentMgr** document_mgr) override;
  // The thread focus the host keeps, unless a test forced an answer.
  HRESULT IsThreadFocus(BOOL* focused) override;
  // ITfSource: ITfThreadMgrEventSink, ITfThreadFocusSink, ITfInputProcessorProfileActivationSink.
  HRESULT AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) override;
  HRESULT UnadviseSink(DWORD cookie) override;
  // ITfCompartmentMgr: one compartment per GUID, made at the first ask.
  HRESULT GetCompartment(const GUID& guid, tsf::ITfCompartment** compartment) override;
  // ITfKeystrokeMgr
  HRESULT AdviseKeyEventSink(TfClientId client_id, tsf::ITfKeyEventSink* sink, BOOL foreground) override;
  HRESULT UnadviseKeyEventSink(TfClientId client_id) override;
  HRESULT PreserveKey(TfClientId client_id, const GUID& guid, const tsf::TF_PRESERVEDKEY* key,
                      const char16_t* description, tsf::ULONG length) override;
  HRESULT UnpreserveKey(const GUID& guid, const tsf::TF_PRESERVEDKEY* key) override;
  // ITfUIElementMgr, kept by ui_elements(); no enumerator (E_NOTIMPL).
  HRESULT BeginUIElement(tsf::ITfUIElement* element, BOOL* show, DWORD* element_id) override;
  HRESULT UpdateUIElement(DWORD element_id) override;
  HRESULT EndUIElement(DWORD element_id) override;
  HRESULT GetUIElement(DWORD element_id, tsf::ITfUIElement** element) override;
  HRESULT EnumUIElements(tsf::IEnumTfUIElements** enumerator) override;
  // ITfLangBarItemMgr, kept by langbar().
  HRESULT AddItem(tsf::ITfLangBarItem* item) override;
  HRESULT RemoveItem(tsf::ITfLangBarItem* item) override;

  // The document manager GetFocus gives (null: none), set silently.
  void set_focus(tsf::ITfDocumentMgr* document_mgr) { focus_ = ComPtr<tsf::ITfDocumentMgr>(document_mgr); }
  tsf::ITfDocumentMgr* focus() const { return focus_.get(); }
  // Whether the application thread has the framework's focus.
  void set_thread_focus(bool focused) { thread_focus_ = focused; }
  bool thread_focus() const { return thread_focus_; }
  // What IsThreadFocus answers whatever the thread focus (none: the thread focus); a failure makes
  // it fail.
  void force_is_thread_focus(std::optional<bool> answer, HRESULT status = com::S_OK) {
    forced_thread_focus_ = answer;
    is_thread_focus_status_ = status;
  }
  // Absent: QueryInterface for ITfKeystrokeMgr fails, as in a host without one.
  void set_keystroke_mgr_present(bool present) { keystroke_mgr_present_ = present; }
  // Absent: QueryInterface for ITfLangBarItemMgr fails, as in a host without a language bar.
  void set_langbar_mgr_present(bool present) { langbar_mgr_present_ = present; }

  SinkList& sinks() { return sinks_; }
  KeySinks& key_sinks() { return key_sinks_; }
  PreservedKeys& preserved_keys() { return preserved_keys_; }
  UiElements& ui_elements() { return ui_elements_; }
  LangBarItems& langbar() { return langbar_; }
  Compartment& compartment(const GUID& guid);
  // The framework's side of a profile switch: OnActivated on every advised activation sink.
  // How many were called.
  int notify_profile_activated(DWORD profile_type, LANGID langid, const CLSID& clsid, const GUID& category,
                               const GUID& profile, DWORD flags);

  // The framework's notifications to every advised ITfThreadMgrEventSink (ITfThreadFocusSink for
  // the thread focus); each says how many sinks it called. move_focus sets the focus, then calls
  // OnSetFocus(document_mgr, the one before), also when they are the same.
  std::size_t notify_init_document_mgr(tsf::ITfDocumentMgr* document_mgr);
  std::size_t notify_uninit_document_mgr(tsf::ITfDocumentMgr* document_mgr);
  std::size_t notify_push_context(tsf::ITfContext* context);
  std::size_t notify_pop_context(tsf::ITfContext* context);
  std::size_t move_focus(tsf::ITfDocumentMgr* document_mgr);
  std::size_t notify_thread_focus(bool gained);
  // OnSetFocus(gained) on the key sink keys go to (key_sinks().key_receiver()): 1, or 0 when there
  // is none.
  std::size_t notify_key_sink_focus(bool gained);

  // Lets go of every sink, compartment, UI element, language bar item and the focus, as the thread
  // manager does when the thread's framework goes.
  void release_everything();

 private:
  explicit ThreadManager(std::shared_ptr<SinkCookies> cookies);
  // Calls call(sink) on every sink advised for iid, as Sink; how many.
  template <class Sink, class Call>
  std::size_t notify(const IID& iid, const Call& call) {
    const auto sinks = sinks_.sinks_of<Sink>(iid);
    for (const auto& sink : sinks) (void)call(*sink);
    return sinks.size();
  }

  std::shared_ptr<SinkCookies> cookies_;
  SinkList sinks_;
  KeySinks key_sinks_;
  PreservedKeys preserved_keys_;
  UiElements ui_elements_;
  LangBarItems langbar_;
  std::vector<ComPtr<Compartment>> compartments_;
  ComPtr<tsf::ITfDocumentMgr> focus_;
  bool keystroke_mgr_present_ = true;
  bool langbar_mgr_present_ = true;
  bool thread_focus_ = true;
  std::optional<bool> forced_thread_focus_;
  HRESULT is_thread_focus_status_ = com::S_OK;
};

}  // namespace tavn::sim
