// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "tip/com/bstr.h"
#include "tip/tsf/input_scope.h"
#include "tip/tsf/properties.h"

namespace tavn::sim {
namespace {

using tsf::InputScope;
using tsf::ITfInputScope;
using tsf::ITfRange;
using tsf::ITfReadOnlyProperty;

// Both the read sessions and the write session near the end of the file are requested under this
// id.
constexpr TfClientId kClient = 7;

// A context over "abcdefgh" and the sessions to read it in.
class SimInputScopes : public ::testing::Test {
 protected:
  // An edit cookie is good only while its session runs, so whatever needs one is done inside the
  // body and not kept for later.
  void in_read_session(const std::function<void(TfEditCookie)>& body) {
    fixtures::run_read_session(*context, kClient, body);
  }
  // GetAppProperty answers S_OK even when the context has no such property, so the status says
  // nothing about presence: callers have to look at the pointer, which is then null.
  ComPtr<ITfReadOnlyProperty> property() {
    ComPtr<ITfReadOnlyProperty> found;
    EXPECT_EQ(context->GetAppProperty(tsf::GUID_PROP_INPUTSCOPE, found.put()), com::S_OK);
    return found;
  }
  // detach() gives up the reference and adopt() takes it over, so it moves from the one pointer
  // type to the other with the count unchanged.
  ComPtr<ITfRange> range(Anchors at) { return ComPtr<ITfRange>::adopt(SimRange::create(*context, at).detach()); }
  // The scopes the property gives over at; none for VT_EMPTY.
  std::optional<std::vector<InputScope>> scopes_over(TfEditCookie cookie, Anchors at) {
    // Scopes must have been declared in the context before this runs: until then property() gives
    // null, and the next call goes through it.
    const ComPtr<ITfReadOnlyProperty> scopes_property = property();
    com::VARIANT value;
    EXPECT_EQ(scopes_property->GetValue(cookie, range(at).get(), &value), com::S_OK);
    // No value and an empty list are different answers: nullopt means no declaration holds the
    // range, an empty vector means one does and lists nothing.
    if (value.vt == com::VT_EMPTY) return std::nullopt;
    EXPECT_EQ(value.vt, com::VT_UNKNOWN);
    // The query takes a reference of its own, which keeps the object alive past VariantClear,
    // where the variant gives up the one it held.
    const ComPtr<ITfInputScope> scope = ComPtr<IUnknown>(value.punkVal).query<ITfInputScope>(tsf::IID_ITfInputScope);
    EXPECT_EQ(com::VariantClear(&value), com::S_OK);
    // A value none of the tests expects, so a failed query shows as a mismatch in the caller
    // instead of a call through null.
    if (!scope) return std::vector<InputScope>{InputScope(-1)};
    InputScope* list = nullptr;
    // The call has to overwrite this: an empty list must come back with a count of 0, or the
    // vector built below would not be empty.
    tsf::UINT count = 99;
    EXPECT_EQ(scope->GetInputScopes(&list, &count), com::S_OK);
    std::vector<InputScope> scopes(list, list + count);
    // The list belongs to the caller, so it is copied into the vector first and freed after.
    com::CoTaskMemFree(list);
    return scopes;
  }

  // The order of these two matters: the context's initializer uses the host, and at the end the
  // context's reference is given up before the host is destroyed.
  SimHost host;
  ComPtr<SimContext> context = host.focus_new_document(u"abcdefgh");
};

TEST_F(SimInputScopes, ThePropertyExistsOnlyOnceScopesAreDeclaredAndOnlyForInputScopes) {
  EXPECT_EQ(property().get(), nullptr);
  // Any declaration makes the property appear, even one of nothing but IS_DEFAULT.
  context->set_input_scopes(0, 8, {tsf::IS_DEFAULT});
  EXPECT_NE(property().get(), nullptr);
  ComPtr<ITfReadOnlyProperty> other;
  EXPECT_EQ(context->GetAppProperty(tsf::GUID_PROP_ATTRIBUTE, other.put()), com::S_OK);
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_EQ(context->GetAppProperty(tsf::GUID_PROP_INPUTSCOPE, nullptr), com::E_INVALIDARG);
}

TEST_F(SimInputScopes, TheValueOverARangeIsTheNewestDeclarationHoldingAllOfIt) {
  // The two fields share offset 4. {4, 5} lies in both and gets the second; {3, 6} lies whole in
  // neither, since the first ends at 5 and the second begins at 4. An empty range at a field's end
  // still counts as held: {8, 8} gets the second field, and {5, 5} touches both, so the newer
  // wins.
  context->set_input_scopes(2, 5, {tsf::IS_URL});
  context->set_input_scopes(4, 8, {tsf::IS_DEFAULT, tsf::IS_PASSWORD});
  using Scopes = std::optional<std::vector<InputScope>>;
  const Scopes url = std::vector<InputScope>{tsf::IS_URL};
  const Scopes password = std::vector<InputScope>{tsf::IS_DEFAULT, tsf::IS_PASSWORD};
  struct Case {
    Anchors range;
    Scopes scopes;
  };
  const Case cases[] = {
      {{2, 4}, url},      {{2, 2}, url},      {{4, 5}, password},  // both hold it: the newer one
      {{5, 5}, password}, {{8, 8}, password}, {{0, 1}, std::nullopt},
      {{1, 3}, std::nullopt},  // reaches out of the field
      {{3, 6}, std::nullopt},  // across two fields
  };
  in_read_session([&](TfEditCookie cookie) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "[" << c.range.start << ", " << c.range.end << ")");
      EXPECT_EQ(scopes_over(cookie, c.range), c.scopes);
    }
  });
  // The loop made a property object on each turn and a scope object for each range held; a count
  // of 0 shows that scopes_over kept none of them.
  EXPECT_EQ(context->input_scopes().live_objects(), 0);
}

TEST_F(SimInputScopes, DeclarationsFollowEditsOfTheText) {
  context->set_input_scopes(3, 6, {tsf::IS_PASSWORD});
  // Two characters put in at 0 move the field from [3, 6) to [5, 8). The range {3, 5}, partly
  // inside before, now ends where the field starts.
  context->replace_text(0, 0, u"XY");
  in_read_session([&](TfEditCookie cookie) {
    EXPECT_EQ(scopes_over(cookie, {5, 8}), std::vector<InputScope>{tsf::IS_PASSWORD});
    EXPECT_EQ(scopes_over(cookie, {3, 5}), std::nullopt);
  });
}

TEST_F(SimInputScopes, GetInputScopesCanGiveAnEmptyListOrFailUntilCleared) {
  // Declaring an empty list is still a declaration: the value over it is an object whose list has
  // no entries, not VT_EMPTY.
  context->set_input_scopes(0, 4, {});
  context->set_input_scopes(4, 8, {tsf::IS_NUMBER});
  in_read_session([&](TfEditCookie cookie) {
    EXPECT_EQ(scopes_over(cookie, {1, 2}), std::vector<InputScope>{});

    com::VARIANT value;
    ASSERT_EQ(property()->GetValue(cookie, range({5, 6}).get(), &value), com::S_OK);
    const ComPtr<ITfInputScope> scope = ComPtr<IUnknown>(value.punkVal).query<ITfInputScope>(tsf::IID_ITfInputScope);
    ASSERT_EQ(com::VariantClear(&value), com::S_OK);
    ASSERT_TRUE(scope);
    // The failure hits an object already handed out: it is read when the list is asked for.
    context->input_scopes().fail_get_input_scopes(com::E_FAIL);
    // Any pointer that is not null will do: it is never read through, and only shows that the
    // failing call sets the list to null itself.
    InputScope* list = reinterpret_cast<InputScope*>(&value);
    tsf::UINT count = 99;
    EXPECT_EQ(scope->GetInputScopes(&list, &count), com::E_FAIL);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0U);
    // The same object answers again once the failure is lifted, so nothing about the failure was
    // stored in it.
    context->input_scopes().fail_get_input_scopes(std::nullopt);
    ASSERT_EQ(scope->GetInputScopes(&list, &count), com::S_OK);
    ASSERT_EQ(count, 1U);
    EXPECT_EQ(list[0], tsf::IS_NUMBER);
    com::CoTaskMemFree(list);
    EXPECT_EQ(scope->GetInputScopes(nullptr, &count), com::E_INVALIDARG);
  });
}

TEST_F(SimInputScopes, GetValueNeedsACookieOfTheContextAndOneOfItsRanges) {
  context->set_input_scopes(0, 8, {tsf::IS_PASSWORD});
  const ComPtr<SimContext> other = host.focus_new_document(u"other");
  const ComPtr<ITfReadOnlyProperty> scopes_property = property();
  const ComPtr<ITfRange> inside = range({1, 2});
  // The anchors equal those of the inside range, so the context the range belongs to is the only
  // difference GetValue can object to.
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other, Anchors{1, 2}).detach());
  com::VARIANT value;
  // 1234 was given out by no session. The missing lock is reported and the value stays VT_EMPTY.
  EXPECT_EQ(scopes_property->GetValue(1234, inside.get(), &value), tsf::TF_E_NOLOCK);
  EXPECT_EQ(value.vt, com::VT_EMPTY);
  in_read_session([&](TfEditCookie cookie) {
    EXPECT_EQ(scopes_property->GetValue(cookie, foreign.get(), &value), com::E_INVALIDARG);
    EXPECT_EQ(scopes_property->GetValue(cookie, nullptr, &value), com::E_INVALIDARG);
    EXPECT_EQ(scopes_property->GetValue(cookie, inside.get(), nullptr), com::E_INVALIDARG);
  });
}

TEST_F(SimInputScopes, EveryPropertyAndScopeObjectIsCountedUntilReleasedAndThePropertyHoldsTheContext) {
  context->set_input_scopes(0, 8, {tsf::IS_PASSWORD});
  const ULONG context_references = context->reference_count();
  ComPtr<ITfReadOnlyProperty> scopes_property = property();
  EXPECT_EQ(context->reference_count(), context_references + 1);
  // Declared outside the session so that the scope object it holds outlives the session and can be
  // counted.
  com::VARIANT value;
  in_read_session([&](TfEditCookie cookie) {
    ASSERT_EQ(scopes_property->GetValue(cookie, range({0, 1}).get(), &value), com::S_OK);
  });
  // One property and one scope object; the range passed to GetValue is not part of this count.
  EXPECT_EQ(context->input_scopes().live_objects(), 2);
  ASSERT_EQ(com::VariantClear(&value), com::S_OK);
  scopes_property.reset();
  EXPECT_EQ(context->input_scopes().live_objects(), 0);
  EXPECT_EQ(context->reference_count(), context_references);
}

// Several selections: GetSelection gives them from the index asked for.
TEST_F(SimInputScopes, AContextCanHaveTwoSelectionsWhichFollowEditsUntilOneIsSet) {
  // The insertion at 0 below moves both by one, {1, 2} to {2, 3} and {5, 7} to {6, 8}, which are
  // the anchors the table expects.
  context->set_selections({{1, 2}, {5, 7}});
  ASSERT_EQ(context->selections().size(), 2U);
  context->replace_text(0, 0, u"X");
  struct Case {
    ULONG index;
    ULONG count;
    HRESULT status;
    std::vector<Anchors> given;
  };
  // The default selection starts at the first one, as index 0 does. Asking for 5 gives the 2 there
  // are, asking for 1 cuts the answer short, and index 2, just past the last, is an error with
  // nothing fetched.
  const Case cases[] = {
      {tsf::TF_DEFAULT_SELECTION, 2, com::S_OK, {{2, 3}, {6, 8}}},
      {tsf::TF_DEFAULT_SELECTION, 5, com::S_OK, {{2, 3}, {6, 8}}},
      {tsf::TF_DEFAULT_SELECTION, 1, com::S_OK, {{2, 3}}},
      {0, 2, com::S_OK, {{2, 3}, {6, 8}}},
      {1, 2, com::S_OK, {{6, 8}}},
      {2, 1, com::E_INVALIDARG, {}},
  };
  in_read_session([&](TfEditCookie cookie) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.index << " x" << c.count);
      std::vector<tsf::TF_SELECTION> selections(c.count);
      ULONG fetched = 99;
      EXPECT_EQ(context->GetSelection(cookie, c.index, c.count, selections.data(), &fetched), c.status);
      ASSERT_EQ(fetched, c.given.size());
      for (std::size_t i = 0; i < fetched; ++i) {
        // Each range handed out carries a reference for the caller; adopting it releases it at the
        // end of the turn.
        const ComPtr<ITfRange> given = ComPtr<ITfRange>::adopt(selections[i].range);
        EXPECT_EQ(anchors_of(given.get()), c.given[i]);
      }
    }
  });

  // SetSelection takes one, which replaces both.
  const auto session = fixtures::TestSession::make_void([&](TfEditCookie cookie) {
    const ComPtr<ITfRange> caret = range({4, 4});
    tsf::TF_SELECTION selection;
    // The struct holds a bare pointer, so caret has to live until SetSelection has returned.
    selection.range = caret.get();
    ASSERT_EQ(context->SetSelection(cookie, 1, &selection), com::S_OK);
  });
  HRESULT result = com::E_FAIL;
  // TF_ES_SYNC runs the session before this call returns, so its result and the new selection can
  // be checked right after. Setting a selection needs the write lock.
  ASSERT_EQ(context->RequestEditSession(kClient, session.get(), tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, &result),
            com::S_OK);
  ASSERT_EQ(result, com::S_OK);
  ASSERT_EQ(context->selections().size(), 1U);
  EXPECT_EQ(context->selection().anchors, (Anchors{4, 4}));

  // The host's own setter replaces the whole set too, just as SetSelection does.
  context->set_selections({{0, 1}, {2, 3}});
  context->set_selection(3, 3);
  EXPECT_EQ(context->selections().size(), 1U);
}

}  // namespace
}  // namespace tavn::sim
