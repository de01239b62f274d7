#pragma once
// The notification interfaces the text service implements. Each carries the methods the text
// service answers so far; the others join them with the code that handles them.
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfComposition;
struct ITfContext;
struct ITfContextView;

struct ITfThreadMgrEventSink : com::IUnknown {
 protected:
  ~ITfThreadMgrEventSink() = default;
};

struct ITfKeyEventSink : com::IUnknown {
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
 protected:
  ~ITfThreadFocusSink() = default;
};

struct ITfTextEditSink : com::IUnknown {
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
