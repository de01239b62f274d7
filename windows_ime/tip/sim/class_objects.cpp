// SPDX-License-Identifier: Apache-2.0
#include "sim/class_objects.h"

namespace tavn::sim {

// Lets COM activation reach the host's own objects through a factory that wraps a maker function.
// Registration builds the factory, passes it to COM and keeps only the cookie; CreateInstance then
// hands each request to the maker. The cookie has one owner at a time, which revokes it when it is
// destroyed or assigned over.
ComPtr<ClassFactory> ClassFactory::create(InstanceMaker maker) {
  return ComPtr<ClassFactory>::adopt(new ClassFactory(std::move(maker)));
}

HRESULT ClassFactory::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
    return hand_out(static_cast<com::IClassFactory*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (outer != nullptr) return com::CLASS_E_NOAGGREGATION;
  return maker_(iid, out);
}

HRESULT ClassFactory::LockServer(com::BOOL) { return com::S_OK; }

std::expected<ClassRegistration, HRESULT> ClassRegistration::register_class(const CLSID& clsid,
                                                                             InstanceMaker maker) {
  const ComPtr<ClassFactory> factory = ClassFactory::create(std::move(maker));
  DWORD cookie = 0;
  const HRESULT status = com::CoRegisterClassObject(clsid, static_cast<com::IClassFactory*>(factory.get()),
                                                    com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &cookie);
  if (com::failed(status)) return std::unexpected(status);
  return ClassRegistration(cookie);
}

ClassRegistration& ClassRegistration::operator=(ClassRegistration&& other) noexcept {
  if (this != &other) {
    // The class held so far is revoked before its cookie is overwritten, since nothing else here
    // remembers it; other is left with 0, so its destructor revokes nothing.
    revoke();
    cookie_ = std::exchange(other.cookie_, 0);
  }
  return *this;
}

void ClassRegistration::revoke() {
  // Zeroed before the call is made, so a cookie is revoked at most once.
  if (cookie_ != 0) (void)com::CoRevokeClassObject(std::exchange(cookie_, 0));
}

}  // namespace tavn::sim
