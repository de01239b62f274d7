// SPDX-License-Identifier: Apache-2.0
#include "sim/thread_manager.h"

#include <utility>

#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"

namespace tavn::sim {

// Presents one object as the thread's whole set of framework managers and passes most calls on to
// the helper that keeps each kind of registration. Thread sinks, key sinks, preserved keys, UI
// elements and language bar items have their own keepers, while compartments and the focus are
// held here. Thread sinks and compartments draw on one cookie counter. QueryInterface decides
// which optional managers a caller can reach, and release_everything drops all the registrations
// together.
ComPtr<ThreadManager> ThreadManager::create(std::shared_ptr<SinkCookies> cookies) {
  return ComPtr<ThreadManager>::adopt(new ThreadManager(std::move(cookies)));
}

// The counter is kept as well as given to the sink list, because compartments made later need the
// same one.
ThreadManager::ThreadManager(std::shared_ptr<SinkCookies> cookies)
    : cookies_(cookies),
      sinks_({tsf::IID_ITfThreadMgrEventSink, tsf::IID_ITfThreadFocusSink,
              tsf::IID_ITfInputProcessorProfileActivationSink},
             cookies) {}

HRESULT ThreadManager::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  // IUnknown is answered through the ITfThreadMgr base every time: several bases derive from
  // IUnknown, and COM compares object identity by that one pointer.
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfThreadMgr) {
    return hand_out(static_cast<tsf::ITfThreadMgr*>(this), out);
  }
  if (iid == tsf::IID_ITfSource) return hand_out(static_cast<tsf::ITfSource*>(this), out);
  if (iid == tsf::IID_ITfCompartmentMgr) return hand_out(static_cast<tsf::ITfCompartmentMgr*>(this), out);
  // With the manager absent the test falls through to E_NOINTERFACE. A pointer handed out earlier
  // is not affected.
  if (iid == tsf::IID_ITfKeystrokeMgr && keystroke_mgr_present_) {
    return hand_out(static_cast<tsf::ITfKeystrokeMgr*>(this), out);
  }
  if (iid == tsf::IID_ITfUIElementMgr && ui_elements_.present()) {
    return hand_out(static_cast<tsf::ITfUIElementMgr*>(this), out);
  }
  if (iid == tsf::IID_ITfLangBarItemMgr && langbar_mgr_present_) {
    return hand_out(static_cast<tsf::ITfLangBarItemMgr*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT ThreadManager::GetFocus(tsf::ITfDocumentMgr** document_mgr) {
  if (document_mgr == nullptr) return com::E_INVALIDARG;
  return give_reference(focus_.get(), document_mgr);
}

HRESULT ThreadManager::IsThreadFocus(BOOL* focused) {
  if (focused == nullptr) return com::E_INVALIDARG;
  *focused = com::FALSE;
  // A forced failure wins over a forced answer and leaves FALSE in the output. Otherwise the
  // forced answer counts, and the kept thread focus only when there is none.
  if (com::failed(is_thread_focus_status_)) return is_thread_focus_status_;
  *focused = forced_thread_focus_.value_or(thread_focus_) ? com::TRUE : com::FALSE;
  return com::S_OK;
}

HRESULT ThreadManager::AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) {
  return sinks_.advise(iid, sink, cookie);
}

HRESULT ThreadManager::UnadviseSink(DWORD cookie) { return sinks_.unadvise(cookie); }

HRESULT ThreadManager::GetCompartment(const GUID& guid, tsf::ITfCompartment** compartment) {
  if (compartment == nullptr) return com::E_INVALIDARG;
  // The parameter hides the method of the same name, hence this->.
  return give_reference(static_cast<tsf::ITfCompartment*>(&this->compartment(guid)), compartment);
}

HRESULT ThreadManager::AdviseKeyEventSink(TfClientId client_id, tsf::ITfKeyEventSink* sink, BOOL foreground) {
  return key_sinks_.advise(client_id, sink, foreground);
}

HRESULT ThreadManager::UnadviseKeyEventSink(TfClientId client_id) { return key_sinks_.unadvise(client_id); }

HRESULT ThreadManager::PreserveKey(TfClientId client_id, const GUID& guid, const tsf::TF_PRESERVEDKEY* key,
                                   const char16_t* description, tsf::ULONG length) {
  return preserved_keys_.preserve(client_id, guid, key, description, length);
}

HRESULT ThreadManager::UnpreserveKey(const GUID& guid, const tsf::TF_PRESERVEDKEY* key) {
  return preserved_keys_.unpreserve(guid, key);
}

HRESULT ThreadManager::BeginUIElement(tsf::ITfUIElement* element, BOOL* show, DWORD* element_id) {
  return ui_elements_.begin(element, show, element_id);
}

HRESULT ThreadManager::UpdateUIElement(DWORD element_id) { return ui_elements_.update(element_id); }

HRESULT ThreadManager::EndUIElement(DWORD element_id) { return ui_elements_.end(element_id); }

HRESULT ThreadManager::GetUIElement(DWORD element_id, tsf::ITfUIElement** element) {
  return ui_elements_.get(element_id, element);
}

HRESULT ThreadManager::EnumUIElements(tsf::IEnumTfUIElements** enumerator) {
  if (enumerator == nullptr) return com::E_INVALIDARG;
  *enumerator = nullptr;
  return com::E_NOTIMPL;
}

HRESULT ThreadManager::AddItem(tsf::ITfLangBarItem* item) { return langbar_.add(item); }

HRESULT ThreadManager::RemoveItem(tsf::ITfLangBarItem* item) { return langbar_.remove(item); }

// A linear search by GUID, adding a compartment on a miss. The vector holds pointers, so its
// growth does not move a compartment and references returned earlier stay good while the
// compartment is held.
Compartment& ThreadManager::compartment(const GUID& guid) {
  for (const ComPtr<Compartment>& held : compartments_) {
    if (held->guid() == guid) return *held;
  }
  compartments_.push_back(Compartment::create(guid, cookies_));
  return *compartments_.back();
}

int ThreadManager::notify_profile_activated(DWORD profile_type, LANGID langid, const CLSID& clsid,
                                            const GUID& category, const GUID& profile, DWORD flags) {
  int called = 0;
  // The loop runs over a copied list with its own references, so a sink may unadvise itself or
  // another during the call. One unadvised midway is still called and counted, and a failing
  // result does not stop the rest.
  for (const auto& sink : sinks_.sinks_of<tsf::ITfInputProcessorProfileActivationSink>(
           tsf::IID_ITfInputProcessorProfileActivationSink)) {
    (void)sink->OnActivated(profile_type, langid, clsid, category, profile, nullptr, flags);
    ++called;
  }
  return called;
}

void ThreadManager::release_everything() {
  sinks_.clear();
  key_sinks_.clear();
  preserved_keys_.clear();
  ui_elements_.release_all();
  langbar_.release_all();
  // A caller of GetCompartment may still hold a compartment, so its sinks are released explicitly
  // instead of being left to its destruction.
  for (const ComPtr<Compartment>& held : compartments_) held->release_sinks();
  compartments_.clear();
  // The focus goes last, so it is still set while the releases above run. Forced answers and
  // presence settings are kept.
  focus_.reset();
}

}  // namespace tavn::sim
