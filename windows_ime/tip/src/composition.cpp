// SPDX-License-Identifier: Apache-2.0
#include "composition.h"
#include "query_interface.h"

#include "edit_session.h"
#include "tip/com/variant.h"
#include "tip/tsf/properties.h"
#include "tip/tsf/tsf_guids.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

// Holds the service's composition and writes the composing text into it. SetText starts a
// composition when none is held, writes under an EditGuard and asks the guard again between its
// calls into the document; Finish is the common way to end one. Methods work on a local reference,
// since composition_ can be changed while such a call runs, and compare it with the member before
// touching shared state. EndAsync detaches the composition first and ends it in a session of its
// own.
tsf::ITfCompositionSink* sink_of(CTextService* service) { return static_cast<tsf::ITfCompositionSink*>(service); }

}  // namespace

void ClearAttribute(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range) {
  com::ComPtr<tsf::ITfProperty> property;
  if (com::succeeded(context->GetProperty(tsf::GUID_PROP_ATTRIBUTE, property.put())) && property) {
    (void)property->Clear(cookie, range);
  }
}

void Composition::SetAttribute(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range) const {
  // Without the category manager there is no atom, and the text is composed without underline.
  const tsf::TfGuidAtom atom = service_ != nullptr ? service_->composing_attribute_atom() : tsf::TF_INVALID_GUIDATOM;
  if (atom == tsf::TF_INVALID_GUIDATOM) return;
  com::ComPtr<tsf::ITfProperty> property;
  if (com::failed(context->GetProperty(tsf::GUID_PROP_ATTRIBUTE, property.put())) || !property) return;
  com::VARIANT value;
  com::VariantInit(&value);
  // The attribute property takes the GUID atom as a VT_I4 integer.
  value.vt = com::VT_I4;
  value.lVal = static_cast<std::int32_t>(atom);
  (void)property->SetValue(cookie, range, &value);
}

com::HRESULT Composition::Finish(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfComposition* composition) {
  // This reference keeps the composition alive through the reset below, so that EndComposition
  // still has an object to work on.
  const com::ComPtr<tsf::ITfComposition> held(composition);
  com::ComPtr<tsf::ITfRange> range;
  if (com::succeeded(held->GetRange(range.put())) && range) ClearAttribute(context, cookie, range.get());
  // The state is dropped before EndComposition, so code running during that call finds no
  // composition held. A composition that is no longer the member, such as one detached by
  // EndAsync, is ended without disturbing its successor's capture and text.
  if (held.get() == composition_.get()) {
    capture_ = 0;
    text_.clear();
    composition_.reset();
  }
  return held->EndComposition(cookie);
}

void Composition::HandOnSnapshot(CTextService* service, const EditGuard& guard, bool holds) {
  // Without a snapshot, or once the write has been overtaken, the service is not given a new
  // document text.
  if (service != nullptr && guard.snapshot_taken() && holds) service->UpdateShortcutDocumentText(guard.document());
}

com::HRESULT Composition::Start(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  if (composition_) return com::S_OK;
  // Forget and EndAsync leave these two behind. Left standing, they could make CancelVoice take
  // the new composition for the text of an earlier voice input.
  capture_ = 0;
  text_.clear();
  if (context == nullptr || service_ == nullptr) return com::E_UNEXPECTED;
  com::ComPtr<tsf::ITfInsertAtSelection> insert;
  if (const com::HRESULT status = query_interface(context, tsf::IID_ITfInsertAtSelection, insert); com::failed(status)) {
    return com::E_NOINTERFACE;
  }
  com::ComPtr<tsf::ITfRange> range;
  // The query-only flag inserts nothing; it yields the range where text would go, and the
  // composition is started over it.
  if (const com::HRESULT status = insert->InsertTextAtSelection(cookie, tsf::TF_IAS_QUERYONLY, nullptr, 0, range.put());
      com::failed(status)) {
    return status;
  }
  if (!range) return com::E_FAIL;
  com::ComPtr<tsf::ITfContextComposition> compositions;
  if (const com::HRESULT status = query_interface(context, tsf::IID_ITfContextComposition, compositions); com::failed(status)) {
    return status;
  }
  return compositions->StartComposition(cookie, range.get(), sink_of(service_), composition_.put());
}

com::HRESULT Composition::StartOnRange(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range) {
  // S_FALSE says that no composition was started over this range, whereas Start answers S_OK when
  // one is already there.
  if (composition_) return com::S_FALSE;
  com::ComPtr<tsf::ITfContextComposition> compositions;
  if (com::failed(query_interface(context, tsf::IID_ITfContextComposition, compositions))) return com::E_NOINTERFACE;
  const com::HRESULT status = compositions->StartComposition(cookie, range, sink_of(service_), composition_.put());
  if (com::succeeded(status) && composition_) SetAttribute(context, cookie, range);
  return composition_ ? status : com::S_FALSE;
}

com::HRESULT Composition::SetText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                                  std::uint64_t capture) {
  if (text.empty() && !composition_) return com::S_OK;
  EditGuard guard(guards_, service_, context, cookie);
  if (!composition_) {
    if (const com::HRESULT status = Start(context, cookie); com::failed(status)) return status;
    // Starting can succeed and still give no composition when the application refuses it, so the
    // pointer is checked as well as the status.
    if (!composition_) return com::E_FAIL;
  }
  const com::ComPtr<tsf::ITfComposition> held = composition_;
  com::ComPtr<tsf::ITfRange> range;
  if (const com::HRESULT status = held->GetRange(range.put()); com::failed(status)) return status;
  if (!range) return com::S_FALSE;
  const std::u16string expected(text);
  const auto holds = [&] { return guard.IsStillValid(range.get(), &expected); };
  // Stricter than holds: a shortcut that went through meanwhile leaves the write valid but forbids
  // moving the caret.
  const auto caret_may_move = [&] { return holds() && guard.NoShortcutIntervened(); };
  // Last exit before the document changes; S_FALSE here means nothing was written.
  if (!holds() || !guard.Capture(range.get(), text)) return com::S_FALSE;
  if (const com::HRESULT status =
          range->SetText(cookie, 0, text.data(), static_cast<tsf::LONG>(text.size()));
      com::failed(status)) {
    return status;
  }
  // Overtaken after the write: the composition must not stay over text that changed under it.
  if (!holds()) {
    (void)Finish(context, cookie, held.get());
    return com::S_FALSE;
  }
  // The empty write above has already removed the composing characters, so only ending the
  // composition is left.
  if (text.empty()) {
    if (const com::HRESULT status = Finish(context, cookie, held.get()); com::failed(status)) return status;
  } else {
    SetAttribute(context, cookie, range.get());
    // Setting the attribute is another call into the document, so the text may have been overtaken
    // since the last check.
    if (!holds()) {
      (void)Finish(context, cookie, held.get());
      return com::S_FALSE;
    }
    if (guard.NoShortcutIntervened()) CaretToEnd(context, cookie, range.get(), caret_may_move);
  }
  // After an empty text Finish has cleared composition_, so this is skipped and the cleared state
  // stays. Otherwise capture 7 with "hello" stores 7 and "hello", which CancelVoice later compares
  // with the document; capture 0 stores an empty text.
  if (held.get() == composition_.get()) {
    capture_ = capture;
    text_ = capture != 0 ? expected : std::u16string();
  }
  HandOnSnapshot(service_, guard, holds());
  return com::S_OK;
}

com::HRESULT Composition::End(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  if (!composition_) return com::S_OK;
  const com::ComPtr<tsf::ITfComposition> held = composition_;
  return Finish(context, cookie, held.get());
}

com::HRESULT Composition::EndAsync(tsf::TfClientId client_id) {
  if (!composition_) return com::S_OK;
  // Taken out at once, so active() turns false before the session has run and a new composition
  // can start meanwhile. Finish then sees that the taken one is not the member and leaves the new
  // one's state alone.
  com::ComPtr<tsf::ITfComposition> taken = std::move(composition_);
  composition_.reset();
  com::ComPtr<tsf::ITfRange> range;
  if (const com::HRESULT status = taken->GetRange(range.put()); com::failed(status) || !range) {
    return com::failed(status) ? status : com::E_UNEXPECTED;
  }
  com::ComPtr<tsf::ITfContext> context;
  if (const com::HRESULT status = range->GetContext(context.put()); com::failed(status) || !context) {
    return com::failed(status) ? status : com::E_UNEXPECTED;
  }
  // The session may run later: the text service, and so this composition, must still be there.
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(service_));
  return RunWriteSession(context.get(), client_id, [this, alive, taken, context](tsf::TfEditCookie cookie) {
    return Finish(context.get(), cookie, taken.get());
  });
}

bool Composition::Forget(tsf::ITfComposition* composition) {
  // Null stands for whichever composition is held; with none held the answer is false.
  if (!composition_ || (composition != nullptr && composition != composition_.get())) return false;
  composition_.reset();
  return true;
}

com::HRESULT Composition::GetRange(com::ComPtr<tsf::ITfRange>& range_out) const {
  range_out.reset();
  // S_FALSE passes a failed() check, so callers must also test range_out, which is empty in this
  // case.
  if (!composition_) return com::S_FALSE;
  return composition_->GetRange(range_out.put());
}

}  // namespace tavn::tip
