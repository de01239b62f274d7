// SPDX-License-Identifier: Apache-2.0
#pragma once
// One reference to a COM object, released when the holder goes: the interfaces the text service
// keeps and every interface an out pointer hands it.
#include <utility>

#include "tip/com/unknown.h"

namespace tavn::com {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a reference of its own.
  explicit ComPtr(T* object) : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller owns (what an out pointer gave).
  static ComPtr adopt(T* object) {
    ComPtr held;
    held.object_ = object;
    return held;
  }

  void reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }
  // The slot an out pointer fills; what was held is released first.
  T** put() {
    reset();
    return &object_;
  }
  // Gives the reference away (to an out pointer of the caller's).
  T* detach() { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // QueryInterface for another interface; empty when the object has none.
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    ComPtr<U> other;
    if (object_ != nullptr) {
      void* found = nullptr;
      if (succeeded(object_->QueryInterface(iid, &found))) other = ComPtr<U>::adopt(static_cast<U*>(found));
    }
    return other;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace tavn::com
