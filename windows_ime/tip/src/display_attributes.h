// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one display attribute the text service marks its composing text with, "composing": a solid
// underline in the window-text colour, text and background left alone. Applications read it
// through the objects here; every request gets new objects that share nothing.
#include <atomic>
#include <cstdint>

#include "module_counts.h"
#include "tip/tsf/display_attribute.h"
#include "tip_ids.h"

namespace tavn::tip {

inline constexpr char16_t kComposingAttributeDescription[] = u"Tavn Type 正在输入";

// What every composing attribute object starts from and Reset returns to.
tsf::TF_DISPLAYATTRIBUTE composing_attribute_default();

// The attribute itself, with its own copy of the value: a change lives only in this object.
class CDisplayAttributeComposing final : public tsf::ITfDisplayAttributeInfo {
 public:
  CDisplayAttributeComposing();

  com::HRESULT QueryInterface(const com::IID& iid, void** out) noexcept override;
  com::ULONG AddRef() noexcept override;
  com::ULONG Release() noexcept override;

  com::HRESULT GetGUID(com::GUID* guid) noexcept override;
  // A new BSTR the caller frees.
  com::HRESULT GetDescription(com::BSTR* description) noexcept override;
  com::HRESULT GetAttributeInfo(tsf::TF_DISPLAYATTRIBUTE* attribute) noexcept override;
  com::HRESULT SetAttributeInfo(const tsf::TF_DISPLAYATTRIBUTE* attribute) noexcept override;
  com::HRESULT Reset() noexcept override;

 private:
  // Virtual so the deleting destructor follows the interface's slots; only Release deletes.
  virtual ~CDisplayAttributeComposing();

  CountedObject counted_;
  std::atomic<com::ULONG> references_{1};  // the creator's
  tsf::TF_DISPLAYATTRIBUTE value_;
};

// An enumerator over the one attribute: position 0 before it, 1 after it.
class CEnumDisplayAttributeInfo final : public tsf::IEnumTfDisplayAttributeInfo {
 public:
  explicit CEnumDisplayAttributeInfo(std::uint32_t position = 0);

  com::HRESULT QueryInterface(const com::IID& iid, void** out) noexcept override;
  com::ULONG AddRef() noexcept override;
  com::ULONG Release() noexcept override;

  // A new enumerator at this one's position.
  com::HRESULT Clone(tsf::IEnumTfDisplayAttributeInfo** clone) noexcept override;
  // S_OK when count objects went into infos, S_FALSE when fewer; fetched may be null.
  com::HRESULT Next(com::ULONG count, tsf::ITfDisplayAttributeInfo** infos, com::ULONG* fetched) noexcept override;
  com::HRESULT Reset() noexcept override;
  // S_FALSE, and the position at the end, when count goes past the end.
  com::HRESULT Skip(com::ULONG count) noexcept override;

 private:
  virtual ~CEnumDisplayAttributeInfo();

  CountedObject counted_;
  std::atomic<com::ULONG> references_{1};  // the creator's
  std::uint32_t position_;
};

// ITfDisplayAttributeProvider::EnumDisplayAttributeInfo: a new enumerator at position 0.
com::HRESULT EnumDisplayAttributeInfo(tsf::IEnumTfDisplayAttributeInfo** out) noexcept;
// ITfDisplayAttributeProvider::GetDisplayAttributeInfo: a new composing attribute at its default
// value; E_INVALIDARG and a null out for any other GUID.
com::HRESULT GetDisplayAttributeInfo(const com::GUID& guid, tsf::ITfDisplayAttributeInfo** out) noexcept;

}  // namespace tavn::tip
