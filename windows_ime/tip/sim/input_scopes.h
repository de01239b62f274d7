// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input scopes an application declares for stretches of a context's text, and the
// GUID_PROP_INPUTSCOPE property through which a text service reads them: its value over a range
// is an ITfInputScope object with the scopes of the newest declaration that holds the whole range
// (an empty range: one whose span holds its position, ends included), VT_EMPTY where none does.
// Declarations follow edits as ranges do. A test can make GetInputScopes fail.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "sim/com_object.h"
#include "sim/text_store.h"
#include "tip/tsf/input_scope.h"
#include "tip/tsf/properties.h"

namespace tavn::sim {

using tsf::InputScope;
using tsf::TfEditCookie;

class SimContext;

// What the scope objects read when they are called, and how many of them and of the property
// objects are alive (a text service must release every one).
struct InputScopeBehaviour {
  std::optional<HRESULT> failure;
  int live_objects = 0;
};

class InputScopeTable {
 public:
  explicit InputScopeTable(TextStore& store) : store_(store) {}
  InputScopeTable(const InputScopeTable&) = delete;
  InputScopeTable& operator=(const InputScopeTable&) = delete;

  // [start, end) of the text (clamped) takes scopes, which may be empty.
  void declare(std::size_t start, std::size_t end, std::vector<InputScope> scopes);
  bool any_declared() const { return !declarations_.empty(); }
  // The scopes over range; none when no declaration holds it.
  std::optional<std::vector<InputScope>> scopes_over(const Anchors& range) const;

  // GetInputScopes fails with status until cleared with none.
  void fail_get_input_scopes(std::optional<HRESULT> status) { behaviour_->failure = status; }
  int live_objects() const { return behaviour_->live_objects; }
  const std::shared_ptr<InputScopeBehaviour>& behaviour() const { return behaviour_; }

 private:
  struct Declaration {
    Declaration(TextStore& store, Anchors at, std::vector<InputScope> scopes)
        : span(store, at), scopes(std::move(scopes)) {}
    TrackedAnchors span;
    std::vector<InputScope> scopes;
  };

  TextStore& store_;
  std::vector<std::unique_ptr<Declaration>> declarations_;  // oldest first
  std::shared_ptr<InputScopeBehaviour> behaviour_ = std::make_shared<InputScopeBehaviour>();
};

// ITfInputScope over one declaration's scopes.
class SimInputScope final : public ComObject<tsf::ITfInputScope> {
 public:
  static ComPtr<SimInputScope> create(std::vector<InputScope> scopes, std::shared_ptr<InputScopeBehaviour> behaviour);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // A CoTaskMemAlloc'd copy of the scopes; an empty list gives null and 0. The scripted failure
  // gives null and 0 too.
  HRESULT GetInputScopes(InputScope** scopes, tsf::UINT* count) override;

 private:
  SimInputScope(std::vector<InputScope> scopes, std::shared_ptr<InputScopeBehaviour> behaviour);
  ~SimInputScope() override;

  std::vector<InputScope> scopes_;
  std::shared_ptr<InputScopeBehaviour> behaviour_;
};

// The context's GUID_PROP_INPUTSCOPE; it holds the context.
class SimInputScopeProperty final : public ComObject<tsf::ITfReadOnlyProperty> {
 public:
  static ComPtr<SimInputScopeProperty> create(SimContext& context);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // A read cookie of the context and a range of it (E_INVALIDARG otherwise).
  HRESULT GetValue(TfEditCookie cookie, tsf::ITfRange* range, com::VARIANT* value) override;

 private:
  explicit SimInputScopeProperty(SimContext& context);
  ~SimInputScopeProperty() override;

  ComPtr<SimContext> context_;
};

}  // namespace tavn::sim
