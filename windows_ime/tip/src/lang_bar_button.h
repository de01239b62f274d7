// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's one button in the language bar and the taskbar's input indicator: the
// current language's icon and short text, a left click that toggles between that language and
// Latin pass-through, and a menu of the three languages, Latin and the settings program.
#include <atomic>
#include <optional>
#include <string_view>

#include "module_counts.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/langbar.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::tip {

class CTextService;

inline constexpr tsf::DWORD kLangBarSinkCookie = 0x1234;

class CLangBarButton final : public tsf::ITfLangBarItemButton, public tsf::ITfSource {
 public:
  // The owner outlives the button's registration; no reference is taken on it.
  explicit CLangBarButton(CTextService* owner);
  CLangBarButton(const CLangBarButton&) = delete;
  CLangBarButton& operator=(const CLangBarButton&) = delete;

  // IUnknown, for both interfaces.
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;
  // ITfLangBarItem
  com::HRESULT GetInfo(tsf::TF_LANGBARITEMINFO* info) override;
  com::HRESULT GetStatus(tsf::DWORD* status) override;
  com::HRESULT Show(tsf::BOOL show) override;
  com::HRESULT GetTooltipString(com::BSTR* tooltip) override;
  // ITfLangBarItemButton
  com::HRESULT OnClick(tsf::TfLBIClick click, tsf::POINT point, const tsf::RECT* area) override;
  com::HRESULT InitMenu(tsf::ITfMenu* menu) override;
  com::HRESULT OnMenuSelect(tsf::UINT id) override;
  com::HRESULT GetIcon(tsf::HICON* icon) override;
  com::HRESULT GetText(com::BSTR* text) override;
  // ITfSource: the framework's one ITfLangBarItemSink.
  com::HRESULT AdviseSink(const com::IID& iid, com::IUnknown* sink, tsf::DWORD* cookie) override;
  com::HRESULT UnadviseSink(tsf::DWORD cookie) override;

  // Added to the thread's language bar; S_OK at once when it is already.
  com::HRESULT Register(tsf::ITfThreadMgr* thread_mgr);
  void Unregister();
  // The language shown ("latin" and any code the button has no picture of show "EN"); the
  // framework is asked to read the button again only when it changed.
  void SetLanguage(std::string_view code);

 private:
  ~CLangBarButton();

  CountedObject counted_;
  std::atomic<com::ULONG> references_{1};
  CTextService* owner_;
  com::ComPtr<tsf::ITfLangBarItemMgr> item_mgr_;
  com::ComPtr<tsf::ITfLangBarItemSink> sink_;
  tsf::DWORD sink_cookie_ = 0;
  // Which of the fixed languages is shown; none before the first update.
  std::optional<std::size_t> language_;
  bool added_ = false;
};

}  // namespace tavn::tip
