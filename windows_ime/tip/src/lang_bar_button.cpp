// SPDX-License-Identifier: Apache-2.0
#include "lang_bar_button.h"

#include <array>
#include <cstring>

#include "language_profiles.h"
#include "platform/module_icon.h"
#include "query_interface.h"
#include "text_service.h"
#include "tip_ids.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

struct ButtonFace {
  std::string_view code;
  int icon;
  std::u16string_view text;
};

// The last one is Latin pass-through, also shown for any code without a face of its own.
constexpr std::array<ButtonFace, 7> kFaces{{
    {"bo", 101, u"བོ"},
    {"mvf", 102, u"ᠮᠣ"},
    {"mn_cyrl", 103, u"Мо"},
    {"ug", 104, u"ئۇ"},
    {"kk_arab", 105, u"قا"},
    {"zh", 106, u"中"},
    {"latin", 107, u"EN"},
}};
constexpr std::size_t kLatinFace = kFaces.size() - 1;

constexpr std::u16string_view kDescription = u"Tavn Type 输入模式";
constexpr std::u16string_view kTooltip = u"Tavn Type：点击切换输入语种";
constexpr std::u16string_view kLatinItem = u"英文直通 (ABC)";
constexpr std::u16string_view kSettingsItem = u"设置…";
constexpr tsf::UINT kLatinMenuId = 20;
constexpr tsf::UINT kSettingsMenuId = 21;
constexpr int kIconSize = 16;

std::size_t face_index(std::string_view code) {
  for (std::size_t i = 0; i < kFaces.size(); ++i) {
    if (kFaces[i].code == code) return i;
  }
  return kLatinFace;
}

com::BSTR new_string(std::u16string_view text) {
  return com::SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

const ButtonFace& face_of(std::optional<std::size_t> language) { return kFaces[language.value_or(kLatinFace)]; }

}  // namespace

CLangBarButton::CLangBarButton(CTextService* owner) : owner_(owner) {}

CLangBarButton::~CLangBarButton() { Unregister(); }

com::HRESULT CLangBarButton::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfLangBarItem || iid == tsf::IID_ITfLangBarItemButton) {
    *out = static_cast<tsf::ITfLangBarItemButton*>(this);
  } else if (iid == tsf::IID_ITfSource) {
    *out = static_cast<tsf::ITfSource*>(this);
  } else {
    return com::E_NOINTERFACE;
  }
  AddRef();
  return com::S_OK;
}

com::ULONG CLangBarButton::AddRef() { return references_.fetch_add(1) + 1; }

com::ULONG CLangBarButton::Release() {
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT CLangBarButton::GetInfo(tsf::TF_LANGBARITEMINFO* info) {
  if (info == nullptr) return com::E_INVALIDARG;
  *info = tsf::TF_LANGBARITEMINFO{};
  info->clsidService = kTextServiceClsid;
  info->guidItem = kLangBarItemGuid;
  info->dwStyle = tsf::TF_LBI_STYLE_BTN_MENU | tsf::TF_LBI_STYLE_SHOWNINTRAY;
  info->ulSort = 0;
  std::memcpy(info->szDescription, kDescription.data(), kDescription.size() * sizeof(char16_t));
  return com::S_OK;
}

com::HRESULT CLangBarButton::GetStatus(tsf::DWORD* status) {
  if (status == nullptr) return com::E_INVALIDARG;
  *status = 0;
  return com::S_OK;
}

com::HRESULT CLangBarButton::Show(tsf::BOOL) {
  if (sink_) (void)sink_->OnUpdate(tsf::TF_LBI_STATUS);
  return com::S_OK;
}

com::HRESULT CLangBarButton::GetTooltipString(com::BSTR* tooltip) {
  if (tooltip == nullptr) return com::E_INVALIDARG;
  *tooltip = new_string(kTooltip);
  return *tooltip == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CLangBarButton::OnClick(tsf::TfLBIClick click, tsf::POINT, const tsf::RECT*) {
  // A right click is the framework's: it shows the menu.
  if (click == tsf::TF_LBI_CLK_LEFT && owner_ != nullptr) owner_->TriggerPreservedAction("toggle_lang");
  return com::S_OK;
}

com::HRESULT CLangBarButton::InitMenu(tsf::ITfMenu* menu) {
  if (menu == nullptr) return com::E_INVALIDARG;
  const auto radio = [this](std::string_view code) {
    return language_ && kFaces[*language_].code == code ? tsf::TF_LBMENUF_RADIOCHECKED : 0;
  };
  const auto add = [menu](tsf::UINT id, tsf::DWORD flags, std::u16string_view text) {
    (void)menu->AddMenuItem(id, flags, 0, 0, text.empty() ? nullptr : text.data(),
                            static_cast<tsf::ULONG>(text.size()), nullptr);
  };
  for (std::size_t row = 0; row < kLanguageProfiles.size(); ++row) {
    add(static_cast<tsf::UINT>(row + 1), radio(kLanguageProfiles[row].code), kLanguageProfiles[row].label);
  }
  add(0, tsf::TF_LBMENUF_SEPARATOR, u"");
  add(kLatinMenuId, radio(kLatinLanguage), kLatinItem);
  add(kSettingsMenuId, 0, kSettingsItem);
  return com::S_OK;
}

com::HRESULT CLangBarButton::OnMenuSelect(tsf::UINT id) {
  if (owner_ == nullptr) return com::S_OK;
  if (id >= 1 && id <= kLanguageProfiles.size()) {
    owner_->SelectLanguage(kLanguageProfiles[id - 1].code);
  } else if (id == kLatinMenuId) {
    owner_->SelectLanguage(kLatinLanguage);
  } else if (id == kSettingsMenuId) {
    owner_->OpenSettings();
  }
  return com::S_OK;
}

com::HRESULT CLangBarButton::GetIcon(tsf::HICON* icon) {
  if (icon == nullptr) return com::E_INVALIDARG;
  // A picture that cannot be loaded leaves the button without an icon, not without a button.
  *icon = load_module_icon(face_of(language_).icon, kIconSize);
  return com::S_OK;
}

com::HRESULT CLangBarButton::GetText(com::BSTR* text) {
  if (text == nullptr) return com::E_INVALIDARG;
  *text = new_string(face_of(language_).text);
  return *text == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CLangBarButton::AdviseSink(const com::IID& iid, com::IUnknown* sink, tsf::DWORD* cookie) {
  if (sink == nullptr || cookie == nullptr) return com::E_INVALIDARG;
  if (iid != tsf::IID_ITfLangBarItemSink) return tsf::CONNECT_E_CANNOTCONNECT;
  if (sink_) return tsf::CONNECT_E_ADVISELIMIT;
  com::ComPtr<tsf::ITfLangBarItemSink> item_sink;
  if (com::failed(query_interface(sink, tsf::IID_ITfLangBarItemSink, item_sink))) return com::E_NOINTERFACE;
  sink_ = std::move(item_sink);
  sink_cookie_ = kLangBarSinkCookie;
  *cookie = kLangBarSinkCookie;
  return com::S_OK;
}

com::HRESULT CLangBarButton::UnadviseSink(tsf::DWORD cookie) {
  if (!sink_ || cookie != sink_cookie_) return tsf::CONNECT_E_NOCONNECTION;
  sink_.reset();
  sink_cookie_ = 0;
  return com::S_OK;
}

com::HRESULT CLangBarButton::Register(tsf::ITfThreadMgr* thread_mgr) {
  if (added_) return com::S_OK;
  com::ComPtr<tsf::ITfLangBarItemMgr> manager;
  if (const com::HRESULT status = query_interface(thread_mgr, tsf::IID_ITfLangBarItemMgr, manager); com::failed(status)) {
    tip_log("取不到 ITfLangBarItemMgr，语言栏按钮不显示");
    return status;
  }
  const com::HRESULT added = manager->AddItem(static_cast<tsf::ITfLangBarItemButton*>(this));
  if (com::failed(added)) {
    tip_log("语言栏 AddItem 失败 hr=0x{:08x}", static_cast<std::uint32_t>(added));
    return added;
  }
  item_mgr_ = std::move(manager);
  added_ = true;
  return added;
}

void CLangBarButton::Unregister() {
  if (item_mgr_) {
    if (added_) (void)item_mgr_->RemoveItem(static_cast<tsf::ITfLangBarItemButton*>(this));
    added_ = false;
    item_mgr_.reset();
  }
  sink_.reset();
  sink_cookie_ = 0;
}

void CLangBarButton::SetLanguage(std::string_view code) {
  const std::size_t index = face_index(code);
  if (language_ == index) return;
  language_ = index;
  if (sink_) (void)sink_->OnUpdate(tsf::TF_LBI_ICON | tsf::TF_LBI_TEXT | tsf::TF_LBI_TOOLTIP);
}

}  // namespace tavn::tip
