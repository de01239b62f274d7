// SPDX-License-Identifier: Apache-2.0
#pragma once
// A sink for the thread manager's and the contexts' notifications that writes down what it
// hears, in order, naming the document managers and contexts as the test named them; for an
// end of edit it also asks the record and reads the context with the cookie while it may.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "sim/ranges.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim::fixtures {

// What one OnEndEdit showed.
struct HeardEndEdit {
  tsf::ITfContext* context = nullptr;
  TfEditCookie cookie = 0;
  bool had_record = false;
  HRESULT selection_status = com::E_UNEXPECTED;
  bool selection_changed = false;
  HRESULT updates_status = com::E_UNEXPECTED;
  std::vector<Anchors> changed;          // the enumerated ranges' anchors
  std::vector<std::u16string> changed_text;  // their text, read with the cookie
  HRESULT write_attempt = com::E_UNEXPECTED;  // SetText with the cookie
  HRESULT selection_read = com::E_UNEXPECTED;  // GetSelection with the cookie
};

class RecordingSinks final
    : public ComObject<tsf::ITfThreadMgrEventSink, tsf::ITfThreadFocusSink, tsf::ITfTextEditSink> {
 public:
  static ComPtr<RecordingSinks> make() { return ComPtr<RecordingSinks>::adopt(new RecordingSinks); }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid == com::IID_IUnknown || iid == tsf::IID_ITfThreadMgrEventSink) {
      return hand_out(static_cast<tsf::ITfThreadMgrEventSink*>(this), out);
    }
    if (iid == tsf::IID_ITfThreadFocusSink) return hand_out(static_cast<tsf::ITfThreadFocusSink*>(this), out);
    if (iid == tsf::IID_ITfTextEditSink) return hand_out(static_cast<tsf::ITfTextEditSink*>(this), out);
    return com::E_NOINTERFACE;
  }
  IUnknown* unknown() { return static_cast<tsf::ITfThreadMgrEventSink*>(this); }

  HRESULT OnInitDocumentMgr(tsf::ITfDocumentMgr* document_mgr) override { return note("init", document_mgr); }
  HRESULT OnUninitDocumentMgr(tsf::ITfDocumentMgr* document_mgr) override { return note("uninit", document_mgr); }
  HRESULT OnSetFocus(tsf::ITfDocumentMgr* focused, tsf::ITfDocumentMgr* previous) override {
    heard.push_back("focus " + name(focused) + " from " + name(previous));
    return com::S_OK;
  }
  HRESULT OnPushContext(tsf::ITfContext* context) override { return note("push", context); }
  HRESULT OnPopContext(tsf::ITfContext* context) override { return note("pop", context); }
  HRESULT OnSetThreadFocus() override { return note("thread focus", nullptr); }
  HRESULT OnKillThreadFocus() override { return note("thread focus lost", nullptr); }

  HRESULT OnEndEdit(tsf::ITfContext* context, TfEditCookie cookie, tsf::ITfEditRecord* record) override {
    heard.push_back("end edit " + name(context));
    HeardEndEdit end;
    end.context = context;
    end.cookie = cookie;
    end.had_record = record != nullptr;
    if (record != nullptr) {
      tsf::BOOL changed = com::TRUE;
      end.selection_status = record->GetSelectionStatus(&changed);
      end.selection_changed = changed != com::FALSE;
      ComPtr<tsf::IEnumTfRanges> ranges;
      end.updates_status = record->GetTextAndPropertyUpdates(tsf::TF_GTP_INCL_TEXT, nullptr, 0, ranges.put());
      for (ComPtr<tsf::ITfRange> range; ranges && ranges->Next(1, range.put(), nullptr) == com::S_OK;) {
        end.changed.push_back(anchors_of(range.get()).value_or(Anchors{999, 999}));
        char16_t text[64] = {};
        tsf::ULONG copied = 0;
        EXPECT_EQ(range->GetText(cookie, 0, text, 64, &copied), com::S_OK);
        end.changed_text.emplace_back(text, copied);
      }
    }
    ComPtr<tsf::ITfRange> start;
    if (context->GetStart(cookie, start.put()) == com::S_OK) end.write_attempt = start->SetText(cookie, 0, u"x", 1);
    tsf::TF_SELECTION selection;
    tsf::ULONG fetched = 0;
    end.selection_read = context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched);
    if (fetched == 1) selection.range->Release();
    end_edits.push_back(end);
    if (on_end_edit) on_end_edit(cookie, record);
    return com::S_OK;
  }

  // How the log names a document manager or context; "null" for none.
  void call(const void* object, std::string name) { names[object] = std::move(name); }
  std::string name(const void* object) const {
    if (object == nullptr) return "null";
    const auto found = names.find(object);
    return found == names.end() ? "unnamed" : found->second;
  }
  // Takes what was heard so far, so a test checks each step by itself.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
  std::vector<HeardEndEdit> end_edits;
  std::map<const void*, std::string> names;
  std::function<void(TfEditCookie, tsf::ITfEditRecord*)> on_end_edit;

 private:
  RecordingSinks() = default;
  HRESULT note(const std::string& what, const void* object) {
    heard.push_back(object == nullptr ? what : what + " " + name(object));
    return com::S_OK;
  }
};

}  // namespace tavn::sim::fixtures
