// SPDX-License-Identifier: Apache-2.0
#pragma once
// The class objects the host registers with the COM stand-in while it lives, so that the text
// service's CoCreateInstance finds the framework's managers: an IClassFactory over a maker of
// instances, and its registration, revoked when the registration goes.
#include <expected>
#include <functional>
#include <utility>

#include "sim/com_object.h"
#include "tip/com/class_factory.h"

namespace tavn::sim {

using com::CLSID;
using com::DWORD;

// Makes one instance and answers it as iid (out is cleared first).
using InstanceMaker = std::function<HRESULT(const IID& iid, void** out)>;

class ClassFactory final : public ComObject<com::IClassFactory> {
 public:
  static ComPtr<ClassFactory> create(InstanceMaker maker);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // CLASS_E_NOAGGREGATION with an outer object: no manager of the host aggregates.
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
  HRESULT LockServer(com::BOOL lock) override;

 private:
  explicit ClassFactory(InstanceMaker maker) : maker_(std::move(maker)) {}
  InstanceMaker maker_;
};

class ClassRegistration {
 public:
  // CoRegisterClassObject of a new ClassFactory over maker; its failure otherwise.
  static std::expected<ClassRegistration, HRESULT> register_class(const CLSID& clsid, InstanceMaker maker);

  ClassRegistration(ClassRegistration&& other) noexcept : cookie_(std::exchange(other.cookie_, 0)) {}
  ClassRegistration& operator=(ClassRegistration&& other) noexcept;
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;
  ~ClassRegistration() { revoke(); }

 private:
  explicit ClassRegistration(DWORD cookie) : cookie_(cookie) {}
  void revoke();

  DWORD cookie_ = 0;  // 0: nothing registered
};

}  // namespace tavn::sim
