// SPDX-License-Identifier: Apache-2.0
#pragma once
// A language bar button of the tests' own: it answers as the test scripts it and writes down what
// the bar asks of it. As an ITfSource it takes one ITfLangBarItemSink under a fixed cookie.
#include <functional>
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "tip/com/bstr.h"
#include "tip/tsf/langbar.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim::fixtures {

using tsf::BOOL;
using tsf::DWORD;

struct HeardClick {
  tsf::TfLBIClick click = tsf::TF_LBI_CLK_LEFT;
  tsf::POINT point;
  tsf::RECT area;
  bool had_area = false;
};

class TestButton final : public ComObject<tsf::ITfLangBarItemButton, tsf::ITfSource> {
 public:
  static constexpr DWORD kCookie = 0x51;

  static ComPtr<TestButton> make() { return ComPtr<TestButton>::adopt(new TestButton); }
  tsf::ITfLangBarItem* item() { return static_cast<tsf::ITfLangBarItemButton*>(this); }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid == com::IID_IUnknown || iid == tsf::IID_ITfLangBarItem ||
        (iid == tsf::IID_ITfLangBarItemButton && is_button)) {
      return hand_out(static_cast<tsf::ITfLangBarItemButton*>(this), out);
    }
    if (iid == tsf::IID_ITfSource && is_source) return hand_out(static_cast<tsf::ITfSource*>(this), out);
    return com::E_NOINTERFACE;
  }

  // ITfLangBarItem
  // A failed call leaves its info written all the same, as a careless button may.
  HRESULT GetInfo(tsf::TF_LANGBARITEMINFO* out) override {
    ++info_reads;
    *out = info;
    return info_result;
  }
  HRESULT GetStatus(DWORD* status) override {
    *status = 0;
    return com::S_OK;
  }
  HRESULT Show(BOOL) override { return com::S_OK; }
  HRESULT GetTooltipString(com::BSTR* out) override { return give_text(tooltip, tooltip_result, out); }

  // ITfLangBarItemButton
  HRESULT OnClick(tsf::TfLBIClick click, tsf::POINT point, const tsf::RECT* area) override {
    clicks.push_back({click, point, area != nullptr ? *area : tsf::RECT{}, area != nullptr});
    return click_result;
  }
  HRESULT InitMenu(tsf::ITfMenu* menu) override {
    menus.emplace_back(menu);
    if (fill_menu) fill_menu(*menu);
    return menu_result;
  }
  HRESULT OnMenuSelect(tsf::UINT id) override {
    picks.push_back(id);
    return pick_result;
  }
  HRESULT GetIcon(tsf::HICON* out) override {
    *out = icon;
    return icon_result;
  }
  HRESULT GetText(com::BSTR* out) override { return give_text(text, text_result, out); }

  // ITfSource
  HRESULT AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) override {
    advised.push_back(iid);
    *cookie = tsf::TF_INVALID_COOKIE;
    if (com::failed(advise_result)) return advise_result;
    bar_sink = ComPtr<IUnknown>(sink).query<tsf::ITfLangBarItemSink>(tsf::IID_ITfLangBarItemSink);
    kept_sink = bar_sink;
    *cookie = kCookie;
    return com::S_OK;
  }
  HRESULT UnadviseSink(DWORD cookie) override {
    unadvised.push_back(cookie);
    if (cookie != kCookie || !bar_sink) return tsf::CONNECT_E_NOCONNECTION;
    bar_sink.reset();
    return com::S_OK;
  }

  // What the bar gets: set by the test.
  bool is_button = true;
  bool is_source = true;
  tsf::TF_LANGBARITEMINFO info{};
  HRESULT info_result = com::S_OK;
  HRESULT advise_result = com::S_OK;
  std::u16string text = u"中";
  HRESULT text_result = com::S_OK;
  std::u16string tooltip = u"Tavn";
  HRESULT tooltip_result = com::S_OK;
  tsf::HICON icon = 0x1234;
  HRESULT icon_result = com::S_OK;
  HRESULT click_result = com::S_OK;
  HRESULT menu_result = com::S_OK;
  HRESULT pick_result = com::S_OK;
  std::function<void(tsf::ITfMenu&)> fill_menu;

  // What the bar asked.
  int info_reads = 0;
  std::vector<IID> advised;
  std::vector<DWORD> unadvised;
  ComPtr<tsf::ITfLangBarItemSink> bar_sink;   // while advised: the button tells it of changes
  ComPtr<tsf::ITfLangBarItemSink> kept_sink;  // kept past the unadvise, for the test to count
  std::vector<HeardClick> clicks;
  std::vector<ComPtr<tsf::ITfMenu>> menus;
  std::vector<tsf::UINT> picks;

 private:
  TestButton() = default;
  // A failed call hands out a string too, as a careless button may: the bar frees it all the same.
  static HRESULT give_text(const std::u16string& text, HRESULT result, com::BSTR* out) {
    *out = com::SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
    return result;
  }
};

}  // namespace tavn::sim::fixtures
