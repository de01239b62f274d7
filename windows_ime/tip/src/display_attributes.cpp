// SPDX-License-Identifier: Apache-2.0
#include "display_attributes.h"

#include <new>

namespace tavn::tip {
namespace {

// The enumerator's sequence: the composing attribute alone.
constexpr std::uint32_t kAttributeCount = 1;

}  // namespace

tsf::TF_DISPLAYATTRIBUTE composing_attribute_default() {
  tsf::TF_DISPLAYATTRIBUTE value;
  value.crText.type = tsf::TF_CT_NONE;
  value.crText.nIndex = 0;
  value.crBk.type = tsf::TF_CT_NONE;
  value.crBk.nIndex = 0;
  value.lsStyle = tsf::TF_LS_SOLID;
  value.fBoldLine = com::FALSE;
  value.crLine.type = tsf::TF_CT_SYSCOLOR;
  value.crLine.nIndex = tsf::COLOR_WINDOWTEXT;
  value.bAttr = tsf::TF_ATTR_INPUT;
  return value;
}

// --- CDisplayAttributeComposing ---

CDisplayAttributeComposing::CDisplayAttributeComposing() : value_(composing_attribute_default()) {}

CDisplayAttributeComposing::~CDisplayAttributeComposing() = default;

com::HRESULT CDisplayAttributeComposing::QueryInterface(const com::IID& iid, void** out) noexcept {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfDisplayAttributeInfo) return com::E_NOINTERFACE;
  *out = static_cast<tsf::ITfDisplayAttributeInfo*>(this);
  AddRef();
  return com::S_OK;
}

com::ULONG CDisplayAttributeComposing::AddRef() noexcept { return references_.fetch_add(1) + 1; }

com::ULONG CDisplayAttributeComposing::Release() noexcept {
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT CDisplayAttributeComposing::GetGUID(com::GUID* guid) noexcept {
  if (guid == nullptr) return com::E_INVALIDARG;
  *guid = kComposingAttributeGuid;
  return com::S_OK;
}

com::HRESULT CDisplayAttributeComposing::GetDescription(com::BSTR* description) noexcept {
  if (description == nullptr) return com::E_INVALIDARG;
  *description = com::SysAllocString(kComposingAttributeDescription);
  return *description == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CDisplayAttributeComposing::GetAttributeInfo(tsf::TF_DISPLAYATTRIBUTE* attribute) noexcept {
  if (attribute == nullptr) return com::E_INVALIDARG;
  *attribute = value_;
  return com::S_OK;
}

com::HRESULT CDisplayAttributeComposing::SetAttributeInfo(const tsf::TF_DISPLAYATTRIBUTE* attribute) noexcept {
  if (attribute == nullptr) return com::E_INVALIDARG;
  value_ = *attribute;
  return com::S_OK;
}

com::HRESULT CDisplayAttributeComposing::Reset() noexcept {
  value_ = composing_attribute_default();
  return com::S_OK;
}

// --- CEnumDisplayAttributeInfo ---

CEnumDisplayAttributeInfo::CEnumDisplayAttributeInfo(std::uint32_t position) : position_(position) {}

CEnumDisplayAttributeInfo::~CEnumDisplayAttributeInfo() = default;

com::HRESULT CEnumDisplayAttributeInfo::QueryInterface(const com::IID& iid, void** out) noexcept {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_IEnumTfDisplayAttributeInfo) return com::E_NOINTERFACE;
  *out = static_cast<tsf::IEnumTfDisplayAttributeInfo*>(this);
  AddRef();
  return com::S_OK;
}

com::ULONG CEnumDisplayAttributeInfo::AddRef() noexcept { return references_.fetch_add(1) + 1; }

com::ULONG CEnumDisplayAttributeInfo::Release() noexcept {
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT CEnumDisplayAttributeInfo::Clone(tsf::IEnumTfDisplayAttributeInfo** clone) noexcept {
  if (clone == nullptr) return com::E_INVALIDARG;
  *clone = new (std::nothrow) CEnumDisplayAttributeInfo(position_);
  return *clone == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CEnumDisplayAttributeInfo::Next(com::ULONG count, tsf::ITfDisplayAttributeInfo** infos,
                                             com::ULONG* fetched) noexcept {
  if (infos == nullptr) return com::E_INVALIDARG;
  com::ULONG produced = 0;
  while (produced < count && position_ < kAttributeCount) {
    auto* attribute = new (std::nothrow) CDisplayAttributeComposing();
    if (attribute == nullptr) break;  // what was produced so far is still the caller's
    infos[produced++] = attribute;
    ++position_;
  }
  if (fetched != nullptr) *fetched = produced;
  return produced == count ? com::S_OK : com::S_FALSE;
}

com::HRESULT CEnumDisplayAttributeInfo::Reset() noexcept {
  position_ = 0;
  return com::S_OK;
}

com::HRESULT CEnumDisplayAttributeInfo::Skip(com::ULONG count) noexcept {
  const std::uint32_t remaining = kAttributeCount - position_;
  if (count > remaining) {
    position_ = kAttributeCount;
    return com::S_FALSE;
  }
  position_ += count;
  return com::S_OK;
}

// --- The provider's two requests ---

com::HRESULT EnumDisplayAttributeInfo(tsf::IEnumTfDisplayAttributeInfo** out) noexcept {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = new (std::nothrow) CEnumDisplayAttributeInfo();
  return *out == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT GetDisplayAttributeInfo(const com::GUID& guid, tsf::ITfDisplayAttributeInfo** out) noexcept {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (guid != kComposingAttributeGuid) return com::E_INVALIDARG;
  *out = new (std::nothrow) CDisplayAttributeComposing();
  return *out == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

}  // namespace tavn::tip
