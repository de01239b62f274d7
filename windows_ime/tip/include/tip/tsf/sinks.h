// SPDX-License-Identifier: Apache-2.0
#pragma once
// The notification interfaces the text service implements. Each carries the methods the text
// service answers so far; the others join them with the code that handles them.
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfComposition;
struct ITfContext;
struct ITfContextView;
struct ITfDocumentMgr;
struct ITfRange;

struct ITfThreadMgrEventSink : com::IUnknown {
  virtual HRESULT OnInitDocumentMgr(ITfDocumentMgr* document_mgr) = 0;
  virtual HRESULT OnUninitDocumentMgr(ITfDocumentMgr* document_mgr) = 0;
  // The focus moved to another document manager (either may be null).
  virtual HRESULT OnSetFocus(ITfDocumentMgr* focused, ITfDocumentMgr* previous) = 0;
  virtual HRESULT OnPushContext(ITfContext* context) = 0;
  virtual HRESULT OnPopContext(ITfContext* context) = 0;

 protected:
  ~ITfThreadMgrEventSink() = default;
};

// The keys of the thread, offered before the application sees them. A test call asks whether
// the text service wants the key (eaten TRUE: it does), without acting; only then the real call,
// whose eaten TRUE keeps the key from the application. context is the focused document's top
// context (null when none); wparam and lparam are the key message's.
struct ITfKeyEventSink : com::IUnknown {
  // The sink gained (lost) the keyboard focus.
  virtual HRESULT OnSetFocus(BOOL foreground) = 0;
  // Whether the real call would eat the key; only a key the test claims gets the real call.
  virtual HRESULT OnTestKeyDown(ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) = 0;
  virtual HRESULT OnTestKeyUp(ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) = 0;
  virtual HRESULT OnKeyDown(ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) = 0;
  virtual HRESULT OnKeyUp(ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) = 0;
  // A key combination the text service preserved was pressed.
  virtual HRESULT OnPreservedKey(ITfContext* context, const GUID& guid, BOOL* eaten) = 0;

 protected:
  ~ITfKeyEventSink() = default;
};

struct ITfCompositionSink : com::IUnknown {
  // The application or another text service ended the owner's composition; cookie is a write
  // cookie of a session the framework runs for the call. The composition is over once it returns.
  virtual HRESULT OnCompositionTerminated(TfEditCookie cookie, ITfComposition* composition) = 0;

 protected:
  ~ITfCompositionSink() = default;
};

struct ITfThreadFocusSink : com::IUnknown {
  // The application thread gained (lost) the keyboard focus.
  virtual HRESULT OnSetThreadFocus() = 0;
  virtual HRESULT OnKillThreadFocus() = 0;

 protected:
  ~ITfThreadFocusSink() = default;
};

struct IEnumTfRanges : com::IUnknown {
  // Up to count ranges, each referenced; S_FALSE when fewer were left.
  virtual HRESULT Next(ULONG count, ITfRange** ranges, ULONG* fetched) = 0;

 protected:
  ~IEnumTfRanges() = default;
};

// GetTextAndPropertyUpdates
inline constexpr DWORD TF_GTP_INCL_TEXT = 0x1;

// What one edit of a context changed.
struct ITfEditRecord : com::IUnknown {
  virtual HRESULT GetSelectionStatus(BOOL* changed) = 0;
  // The ranges whose text (with TF_GTP_INCL_TEXT) or listed properties changed.
  virtual HRESULT GetTextAndPropertyUpdates(DWORD flags, const GUID** properties, ULONG count,
                                            IEnumTfRanges** ranges) = 0;

 protected:
  ~ITfEditRecord() = default;
};

struct ITfTextEditSink : com::IUnknown {
  // An edit of the context ended; cookie is read-only and lasts for the call.
  virtual HRESULT OnEndEdit(ITfContext* context, TfEditCookie cookie, ITfEditRecord* record) = 0;

 protected:
  ~ITfTextEditSink() = default;
};

struct ITfCompartmentEventSink : com::IUnknown {
  virtual HRESULT OnChange(const GUID& compartment) = 0;

 protected:
  ~ITfCompartmentEventSink() = default;
};

struct ITfInputProcessorProfileActivationSink : com::IUnknown {
  virtual HRESULT OnActivated(DWORD profile_type, LANGID langid, const CLSID& clsid, const GUID& category,
                              const GUID& profile, HKL layout, DWORD flags) = 0;

 protected:
  ~ITfInputProcessorProfileActivationSink() = default;
};

enum TfLayoutCode : std::int32_t { TF_LC_CREATE = 0, TF_LC_CHANGE = 1, TF_LC_DESTROY = 2 };

struct ITfTextLayoutSink : com::IUnknown {
  // The application created, changed or destroyed the layout of the context's view.
  virtual HRESULT OnLayoutChange(ITfContext* context, TfLayoutCode code, ITfContextView* view) = 0;

 protected:
  ~ITfTextLayoutSink() = default;
};

}  // namespace tavn::tsf
