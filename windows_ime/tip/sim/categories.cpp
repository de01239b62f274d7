// SPDX-License-Identifier: Apache-2.0
#include "sim/categories.h"

namespace tavn::sim {

// Turns GUIDs into small integer atoms and back. Managers given the same table agree on the atoms,
// and an atom is one more than its GUID's place in the table, so entries are only appended, and
// none is removed or reordered.
TfGuidAtom GuidAtoms::atom_of(const GUID& guid) {
  for (std::size_t i = 0; i < guids_.size(); ++i) {
    if (guids_[i] == guid) return static_cast<TfGuidAtom>(i + 1);
  }
  guids_.push_back(guid);
  return static_cast<TfGuidAtom>(guids_.size());
}

const GUID* GuidAtoms::guid_of(TfGuidAtom atom) const {
  // The invalid atom is refused before atom - 1 is used as an index. With two GUIDs stored, atom 2
  // gives guids_[1] and atom 3 gives null.
  if (atom == tsf::TF_INVALID_GUIDATOM || atom > guids_.size()) return nullptr;
  // Points into the vector, so a later atom_of that adds a GUID can invalidate it; GetGUID copies
  // the value at once.
  return &guids_[atom - 1];
}

ComPtr<CategoryManager> CategoryManager::create(std::shared_ptr<GuidAtoms> atoms) {
  return ComPtr<CategoryManager>::adopt(new CategoryManager(std::move(atoms)));
}

HRESULT CategoryManager::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfCategoryMgr) {
    return hand_out(static_cast<tsf::ITfCategoryMgr*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT CategoryManager::RegisterGUID(const GUID& guid, TfGuidAtom* atom) {
  if (atom == nullptr) return com::E_INVALIDARG;
  *atom = atoms_->atom_of(guid);
  return com::S_OK;
}

HRESULT CategoryManager::GetGUID(TfGuidAtom atom, GUID* guid) {
  if (guid == nullptr) return com::E_INVALIDARG;
  const GUID* found = atoms_->guid_of(atom);
  if (found == nullptr) {
    *guid = GUID{};
    return com::E_INVALIDARG;
  }
  *guid = *found;
  return com::S_OK;
}

}  // namespace tavn::sim
