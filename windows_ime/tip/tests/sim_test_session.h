// SPDX-License-Identifier: Apache-2.0
#pragma once
// An edit session that runs a test's callable and remembers the cookies it was given.
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/com_object.h"
#include "sim/edit_sessions.h"
#include "tip/tsf/document.h"

namespace tavn::sim::fixtures {

class TestSession final : public ComObject<tsf::ITfEditSession> {
 public:
  static ComPtr<TestSession> make(std::function<HRESULT(TfEditCookie)> body = {}) {
    return ComPtr<TestSession>::adopt(new TestSession(std::move(body)));
  }
  // A body that has no result of its own.
  static ComPtr<TestSession> make_void(std::function<void(TfEditCookie)> body) {
    return make([body = std::move(body)](TfEditCookie cookie) {
      body(cookie);
      return com::S_OK;
    });
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfEditSession) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfEditSession*>(this), out);
  }
  HRESULT DoEditSession(TfEditCookie cookie) override {
    cookies.push_back(cookie);
    return body_ ? body_(cookie) : com::S_OK;
  }
  std::vector<TfEditCookie> cookies;

 private:
  explicit TestSession(std::function<HRESULT(TfEditCookie)> body) : body_(std::move(body)) {}
  std::function<HRESULT(TfEditCookie)> body_;
};

// Runs body in a synchronous session of the lock mode (TF_ES_READ or TF_ES_READWRITE), which the
// context must run at once and which must succeed.
inline void run_session(tsf::ITfContext& context, TfClientId client, tsf::DWORD lock,
                        const std::function<void(TfEditCookie)>& body) {
  const auto session = TestSession::make_void(body);
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(context.RequestEditSession(client, session.get(), tsf::TF_ES_SYNC | lock, &result), com::S_OK);
  ASSERT_EQ(result, com::S_OK);
}
inline void run_read_session(tsf::ITfContext& context, TfClientId client, const std::function<void(TfEditCookie)>& body) {
  run_session(context, client, tsf::TF_ES_READ, body);
}

}  // namespace tavn::sim::fixtures
