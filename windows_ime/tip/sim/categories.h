// SPDX-License-Identifier: Apache-2.0
#pragma once
// The category manager as far as the text service uses it: GUID atoms. The atoms live in the
// host's table, so every category manager the text service creates agrees on them.
#include <memory>
#include <vector>

#include "sim/com_object.h"
#include "tip/tsf/profiles.h"

namespace tavn::sim {

using com::GUID;
using tsf::TfGuidAtom;

class GuidAtoms {
 public:
  // The GUID's atom, made at the first ask: non-zero and the same for the host's life.
  TfGuidAtom atom_of(const GUID& guid);
  // None for an atom that was never handed out.
  const GUID* guid_of(TfGuidAtom atom) const;
  std::size_t size() const { return guids_.size(); }

 private:
  std::vector<GUID> guids_;  // atom n names guids_[n - 1]
};

class CategoryManager final : public ComObject<tsf::ITfCategoryMgr> {
 public:
  static ComPtr<CategoryManager> create(std::shared_ptr<GuidAtoms> atoms);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  HRESULT RegisterGUID(const GUID& guid, TfGuidAtom* atom) override;
  // E_INVALIDARG for an unknown atom.
  HRESULT GetGUID(TfGuidAtom atom, GUID* guid) override;

 private:
  explicit CategoryManager(std::shared_ptr<GuidAtoms> atoms) : atoms_(std::move(atoms)) {}
  std::shared_ptr<GuidAtoms> atoms_;
};

}  // namespace tavn::sim
