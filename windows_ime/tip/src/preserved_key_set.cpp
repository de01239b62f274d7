// SPDX-License-Identifier: Apache-2.0
#include "preserved_key_set.h"

#include <array>

#include "query_interface.h"
#include "tip_ids.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

struct PreservedAction {
  std::string_view name;
  std::u16string_view description;
};

// In the order of their GUIDs, 0x0301 on.
constexpr std::array<PreservedAction, kPreservedKeyGuidCount> kActions{{
    {"toggle_lang", u"Tavn Type：中英文切换"},
    {"emoji", u"Tavn Type：表情与符号"},
    {"clipboard", u"Tavn Type：剪贴板历史"},
    {"voice", u"Tavn Type：语音输入"},
    {"ocr", u"Tavn Type：截图识别"},
    {"ai", u"Tavn Type：AI 工具箱"},
    {"zh_trad", u"Tavn Type：简繁切换"},
    {"fullwidth", u"Tavn Type：全半角切换"},
    {"punct", u"Tavn Type：中英标点切换"},
    {"translate", u"Tavn Type：翻译"},
    {"phrases", u"Tavn Type：常用语"},
}};

std::optional<std::size_t> action_index(std::string_view name) {
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    if (kActions[i].name == name) return i;
  }
  return std::nullopt;
}

std::string cut_id(std::string_view id) { return std::string(id.substr(0, kPreservedKeyIdLimit)); }

tsf::TF_PRESERVEDKEY key_of(const PreservedKeyBinding& binding) {
  return tsf::TF_PRESERVEDKEY{static_cast<std::uint32_t>(binding.vk), framework_modifiers(binding.mods)};
}

}  // namespace

std::uint32_t framework_modifiers(std::int32_t service_mods) {
  const auto bits = static_cast<std::uint32_t>(service_mods) & 0xFF;
  std::uint32_t modifiers = 0;
  if ((bits & 1) != 0) modifiers |= tsf::TF_MOD_SHIFT;
  if ((bits & 2) != 0) modifiers |= tsf::TF_MOD_CONTROL;
  if ((bits & 4) != 0) modifiers |= tsf::TF_MOD_ALT;
  return modifiers;
}

std::optional<com::GUID> PreservedKeySet::GuidForAction(std::string_view name) {
  const std::optional<std::size_t> index = action_index(name);
  if (!index) return std::nullopt;
  return preserved_key_guid(static_cast<int>(*index));
}

void PreservedKeySet::UnpreserveAll() {
  if (!entries_.empty() && thread_mgr_ != nullptr) {
    com::ComPtr<tsf::ITfKeystrokeMgr> keystrokes;
    if (com::succeeded(query_interface(thread_mgr_, tsf::IID_ITfKeystrokeMgr, keystrokes))) {
      for (const Entry& entry : entries_) (void)keystrokes->UnpreserveKey(entry.guid, &entry.key);
    }
  }
  entries_.clear();
}

std::size_t PreservedKeySet::Register(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id,
                                      const std::vector<PreservedKeyBinding>& bindings) {
  UnpreserveAll();
  if (thread_mgr == nullptr || client_id == tsf::TF_CLIENTID_NULL) return 0;
  thread_mgr_ = thread_mgr;
  client_id_ = client_id;
  com::ComPtr<tsf::ITfKeystrokeMgr> keystrokes;
  if (com::failed(query_interface(thread_mgr, tsf::IID_ITfKeystrokeMgr, keystrokes))) {
    tip_log("取不到 ITfKeystrokeMgr，保留键全部不注册");
    return 0;
  }
  for (const PreservedKeyBinding& binding : bindings) {
    const std::string id = cut_id(binding.id);
    const std::optional<std::size_t> index = action_index(id);
    if (!index) {
      tip_log("未知保留键动作 {}，忽略", id);
      continue;
    }
    const com::GUID guid = preserved_key_guid(static_cast<int>(*index));
    const tsf::TF_PRESERVEDKEY key = key_of(binding);
    const std::u16string_view description = kActions[*index].description;
    const com::HRESULT status = keystrokes->PreserveKey(client_id, guid, &key, description.data(),
                                                   static_cast<tsf::ULONG>(description.size()));
    if (com::failed(status)) {
      tip_log("保留键 {} 注册失败 hr=0x{:08x}（该组合可能已被别的输入法占用）", id, static_cast<std::uint32_t>(status));
      continue;
    }
    entries_.push_back(Entry{guid, key, id});
  }
  return entries_.size();
}

bool PreservedKeySet::Matches(const std::vector<PreservedKeyBinding>& bindings) const {
  if (bindings.size() != entries_.size()) return false;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (entries_[i].action != cut_id(bindings[i].id) || !(entries_[i].key == key_of(bindings[i]))) return false;
  }
  return true;
}

std::optional<std::string> PreservedKeySet::ActionForGuid(const com::GUID& guid) const {
  for (const Entry& entry : entries_) {
    if (entry.guid == guid) return entry.action;
  }
  return std::nullopt;
}

std::uint32_t PreservedKeySet::VirtualKeyFor(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.action == name) return entry.key.uVKey;
  }
  return 0;
}

}  // namespace tavn::tip
