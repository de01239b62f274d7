// SPDX-License-Identifier: Apache-2.0
#pragma once
// Documents as the framework shows them to a text service: document managers with their context
// stack, contexts, ranges over a context's text and the edit sessions that alone may touch them.
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfContext;
struct ITfContextView;
struct ITfRange;
struct ITfProperty;
struct ITfReadOnlyProperty;

struct ITfEditSession : com::IUnknown {
  virtual HRESULT DoEditSession(TfEditCookie cookie) = 0;

 protected:
  ~ITfEditSession() = default;
};

enum TfAnchor : std::int32_t { TF_ANCHOR_START = 0, TF_ANCHOR_END = 1 };
enum TfActiveSelEnd : std::int32_t { TF_AE_NONE = 0, TF_AE_START = 1, TF_AE_END = 2 };

struct TF_HALTCOND {
  ITfRange* pHaltRange = nullptr;
  TfAnchor aHaltPos = TF_ANCHOR_START;
  DWORD dwFlags = 0;
};

struct TF_SELECTIONSTYLE {
  TfActiveSelEnd ase = TF_AE_NONE;
  BOOL fInterimChar = com::FALSE;
};

struct TF_SELECTION {
  ITfRange* range = nullptr;
  TF_SELECTIONSTYLE style;
};

inline constexpr ULONG TF_DEFAULT_SELECTION = 0xFFFFFFFF;

struct TF_STATUS {
  DWORD dwDynamicFlags = 0;
  DWORD dwStaticFlags = 0;
};

inline constexpr DWORD TF_SD_READONLY = 0x1;
inline constexpr DWORD TF_SD_LOADING = 0x2;
inline constexpr DWORD TF_SS_DISJOINTSEL = 0x1;
inline constexpr DWORD TF_SS_REGIONS = 0x2;
inline constexpr DWORD TF_SS_TRANSITORY = 0x4;

// GetText
inline constexpr DWORD TF_TF_MOVESTART = 0x1;
inline constexpr DWORD TF_TF_IGNOREEND = 0x2;

struct ITfRange : com::IUnknown {
  virtual HRESULT GetText(TfEditCookie cookie, DWORD flags, char16_t* text, ULONG capacity, ULONG* copied) = 0;
  virtual HRESULT SetText(TfEditCookie cookie, DWORD flags, const char16_t* text, LONG length) = 0;
  // Moves the anchor by up to requested units (negative: towards the start); moved gets how far.
  virtual HRESULT ShiftStart(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) = 0;
  virtual HRESULT ShiftEnd(TfEditCookie cookie, LONG requested, LONG* moved, const TF_HALTCOND* halt) = 0;
  // Moves the start (the end) to the given anchor of another range of the same context.
  virtual HRESULT ShiftStartToRange(TfEditCookie cookie, ITfRange* range, TfAnchor anchor) = 0;
  virtual HRESULT ShiftEndToRange(TfEditCookie cookie, ITfRange* range, TfAnchor anchor) = 0;
  virtual HRESULT IsEmpty(TfEditCookie cookie, BOOL* empty) = 0;
  virtual HRESULT Collapse(TfEditCookie cookie, TfAnchor anchor) = 0;
  // result: -1, 0 or +1 as this range's start (end) lies before, at or after the other range's
  // anchor.
  virtual HRESULT CompareStart(TfEditCookie cookie, ITfRange* other, TfAnchor anchor, LONG* result) = 0;
  virtual HRESULT CompareEnd(TfEditCookie cookie, ITfRange* other, TfAnchor anchor, LONG* result) = 0;
  virtual HRESULT Clone(ITfRange** clone) = 0;
  virtual HRESULT GetContext(ITfContext** context) = 0;

 protected:
  ~ITfRange() = default;
};

// A range as character positions of the application's text.
struct ITfRangeACP : ITfRange {
  virtual HRESULT GetExtent(LONG* start, LONG* length) = 0;
  virtual HRESULT SetExtent(LONG start, LONG length) = 0;

 protected:
  ~ITfRangeACP() = default;
};

struct ITfDocumentMgr;

struct ITfContext : com::IUnknown {
  // result gets the session's own result when it ran, or TF_S_ASYNC when it was queued.
  virtual HRESULT RequestEditSession(TfClientId client_id, ITfEditSession* session, DWORD flags,
                                     HRESULT* result) = 0;
  virtual HRESULT GetSelection(TfEditCookie cookie, ULONG index, ULONG count, TF_SELECTION* selections,
                               ULONG* fetched) = 0;
  virtual HRESULT SetSelection(TfEditCookie cookie, ULONG count, const TF_SELECTION* selections) = 0;
  virtual HRESULT GetStart(TfEditCookie cookie, ITfRange** start) = 0;
  virtual HRESULT GetEnd(TfEditCookie cookie, ITfRange** end) = 0;
  // The view the application shows the context in (tip/tsf/context_view.h).
  virtual HRESULT GetActiveView(ITfContextView** view) = 0;
  virtual HRESULT GetStatus(TF_STATUS* status) = 0;
  // A property the framework keeps for text services, such as GUID_PROP_ATTRIBUTE
  // (tip/tsf/properties.h).
  virtual HRESULT GetProperty(const GUID& guid, ITfProperty** property) = 0;
  // A property the application keeps itself, such as GUID_PROP_INPUTSCOPE (tip/tsf/properties.h);
  // null when it keeps none of that kind.
  virtual HRESULT GetAppProperty(const GUID& guid, ITfReadOnlyProperty** property) = 0;
  virtual HRESULT GetDocumentMgr(ITfDocumentMgr** document_mgr) = 0;

 protected:
  ~ITfContext() = default;
};

struct ITfDocumentMgr : com::IUnknown {
  virtual HRESULT Push(ITfContext* context) = 0;
  virtual HRESULT Pop(DWORD flags) = 0;
  virtual HRESULT GetTop(ITfContext** context) = 0;
  virtual HRESULT GetBase(ITfContext** context) = 0;

 protected:
  ~ITfDocumentMgr() = default;
};

inline constexpr DWORD TF_POPF_ALL = 0x1;

}  // namespace tavn::tsf
