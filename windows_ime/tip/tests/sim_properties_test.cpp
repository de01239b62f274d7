// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "tip/tsf/properties.h"

namespace tavn::sim {
namespace {

using tsf::ITfProperty;
using tsf::ITfRange;
using Atoms = std::vector<TfGuidAtom>;

// Checks how atoms written through the attribute property mark text, follow edits and are read
// back. Expected states are lists with one atom per UTF-16 unit, 0 where there is none, compared
// with the context's own attribute store. Writes through COM need the cookie of a read-write
// session; where the session is not the point, a test fills the store directly. The marks live
// with the context, so the property objects, made anew for each request, can come and go between
// writes.
constexpr TfClientId kClient = 7;

// A context over "abcdefgh" and its GUID_PROP_ATTRIBUTE, written in sessions through COM.
class SimAttributeProperties : public ::testing::Test {
 protected:
  // The tests check the store right after this returns and their bodies capture locals by
  // reference, so the body has to have run by then.
  void in_session(tsf::DWORD lock, const std::function<void(TfEditCookie)>& body) {
    fixtures::run_session(*context, kClient, lock, body);
  }
  void in_write_session(const std::function<void(TfEditCookie)>& body) { in_session(tsf::TF_ES_READWRITE, body); }
  void in_read_session(const std::function<void(TfEditCookie)>& body) { in_session(tsf::TF_ES_READ, body); }
  ComPtr<ITfProperty> property() {
    ComPtr<ITfProperty> found;
    EXPECT_EQ(context->GetProperty(tsf::GUID_PROP_ATTRIBUTE, found.put()), com::S_OK);
    return found;
  }
  // detach and adopt move the one reference from the concrete type's pointer to the interface
  // pointer without changing the count.
  ComPtr<ITfRange> range(Anchors at) { return ComPtr<ITfRange>::adopt(SimRange::create(*context, at).detach()); }
  static com::VARIANT atom_value(std::int32_t atom) {
    com::VARIANT value;
    value.vt = com::VT_I4;
    value.lVal = atom;
    return value;
  }
  // Each write uses a new property and a new range. Both are temporaries that last until the full
  // expression ends, so they outlive the SetValue call.
  HRESULT set(TfEditCookie cookie, Anchors at, std::int32_t atom) {
    const com::VARIANT value = atom_value(atom);
    return property()->SetValue(cookie, range(at).get(), &value);
  }

  // Must stay above context, whose initializer uses it. Members are destroyed in reverse order, so
  // the context's reference is dropped before the host goes.
  SimHost host;
  ComPtr<SimContext> context = host.focus_new_document(u"abcdefgh");
};

TEST_F(SimAttributeProperties, SetValueAndClearMarkEachUnitWithTheNewestAtom) {
  struct Write {
    Anchors at;
    std::int32_t atom;  // -1: Clear
  };
  struct Case {
    std::string name;
    std::vector<Write> writes;
    Atoms atoms;
  };
  // In the second case [1, 4) gets 5 and then [3, 6) gets 6: unit 3 changes from 5 to 6 and the
  // older mark shrinks to [1, 3). In the third, writing 6 to [2, 4) leaves the older 5 on both
  // sides, at [0, 2) and [4, 8).
  const Case cases[] = {
      {"one span", {{{1, 4}, 5}}, {0, 5, 5, 5, 0, 0, 0, 0}},
      {"a later span cuts an earlier one", {{{1, 4}, 5}, {{3, 6}, 6}}, {0, 5, 5, 6, 6, 6, 0, 0}},
      {"inside an earlier one, which splits", {{{0, 8}, 5}, {{2, 4}, 6}}, {5, 5, 6, 6, 5, 5, 5, 5}},
      {"clear splits", {{{0, 8}, 5}, {{2, 4}, -1}}, {5, 5, 0, 0, 5, 5, 5, 5}},
      {"atom 0 is no attribute", {{{2, 6}, 5}, {{3, 4}, 0}}, {0, 0, 5, 0, 5, 5, 0, 0}},
      {"an empty range changes nothing", {{{2, 6}, 5}, {{4, 4}, 6}, {{3, 3}, -1}}, {0, 0, 5, 5, 5, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's context, so the marks of the one before must go first.
    context->attributes().clear(0, 8);
    in_write_session([&](TfEditCookie cookie) {
      for (const Write& write : c.writes) {
        // Only a negative atom takes the Clear path. Atom 0 goes through SetValue, which must then
        // unmark the units as Clear would.
        if (write.atom < 0) {
          EXPECT_EQ(property()->Clear(cookie, range(write.at).get()), com::S_OK);
        } else {
          EXPECT_EQ(set(cookie, write.at, write.atom), com::S_OK);
        }
      }
    });
    EXPECT_EQ(context->attributes().atoms(), c.atoms);
  }
  // The properties used above were temporaries, so none may still be counted.
  EXPECT_EQ(context->attributes().live_properties(), 0);
}

TEST_F(SimAttributeProperties, ClearOfANullRangeClearsTheWholeText) {
  // Null means the whole text for Clear but is refused by SetValue. The two marks leave a gap at
  // [2, 5), so clearing must reach both.
  in_write_session([&](TfEditCookie cookie) {
    ASSERT_EQ(set(cookie, {0, 2}, 5), com::S_OK);
    ASSERT_EQ(set(cookie, {5, 8}, 6), com::S_OK);
    EXPECT_EQ(property()->Clear(cookie, nullptr), com::S_OK);
  });
  EXPECT_EQ(context->attributes().atoms(), Atoms(8, 0));
}

// Text inserted inside the mark joins it: one unit at 3 turns [2, 5) into [2, 6). At 2 the mark
// moves on to [3, 6), and at 5 it stays [2, 5). Replacing the whole mark with "zz" keeps it on the
// new text as [2, 4), so a replacement must not be handled as a deletion followed by an insertion.
TEST_F(SimAttributeProperties, MarksFollowEditsButTakeNoTextTypedAtTheirEnds) {
  struct Case {
    std::string name;
    std::size_t from, to;
    std::u16string with;
    Atoms atoms;
  };
  // "abcdefgh" with [2, 5) marked 5.
  const Case cases[] = {
      {"before", 0, 0, u"XY", {0, 0, 0, 0, 5, 5, 5, 0, 0, 0}},
      {"inside", 3, 3, u"Q", {0, 0, 5, 5, 5, 5, 0, 0, 0}},
      {"at its start", 2, 2, u"Q", {0, 0, 0, 5, 5, 5, 0, 0, 0}},
      {"at its end", 5, 5, u"Q", {0, 0, 5, 5, 5, 0, 0, 0, 0}},
      {"over all of it", 2, 5, u"zz", {0, 0, 5, 5, 0, 0, 0}},
      {"across its end", 4, 6, u"", {0, 0, 5, 5, 0, 0}},
      {"around it", 1, 6, u"", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is put back to eight units before the mark is set, and the mark is set before the
    // edit under test, so each case starts from the same positions.
    context->replace_text(0, context->text().size(), u"abcdefgh");
    context->attributes().set(2, 5, 5);
    context->replace_text(c.from, c.to, c.with);
    EXPECT_EQ(context->attributes().atoms(), c.atoms);
  }
}

TEST_F(SimAttributeProperties, GetValueGivesTheAtomOnlyWhereTheWholeRangeHasIt) {
  context->attributes().set(2, 5, 5);
  context->attributes().set(5, 6, 6);
  struct Case {
    Anchors at;
    com::VARTYPE type;
    std::int32_t atom;
  };
  // A range gets VT_I4 only if each of its units has the same atom. [4, 6) covers a 5 and a 6, [1,
  // 3) has an unmarked unit, and [3, 3) has no units, so these read as VT_EMPTY.
  const Case cases[] = {{{2, 5}, com::VT_I4, 5}, {{3, 4}, com::VT_I4, 5},  {{5, 6}, com::VT_I4, 6},
                        {{4, 6}, com::VT_EMPTY, 0}, {{1, 3}, com::VT_EMPTY, 0}, {{3, 3}, com::VT_EMPTY, 0},
                        {{7, 8}, com::VT_EMPTY, 0}};
  in_read_session([&](TfEditCookie cookie) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "[" << c.at.start << ", " << c.at.end << ")");
      // Starts as a VT_I4 holding 99, so that VT_EMPTY can only come from GetValue having written
      // it.
      com::VARIANT value = atom_value(99);
      ASSERT_EQ(property()->GetValue(cookie, range(c.at).get(), &value), com::S_OK);
      EXPECT_EQ(value.vt, c.type);
      if (c.type == com::VT_I4) {
        EXPECT_EQ(value.lVal, c.atom);
      }
    }
  });
}

TEST_F(SimAttributeProperties, WritesNeedAWriteCookieARangeOfTheContextAndAnI4) {
  // context still refers to the first document after the focus moves, so foreign is a real range
  // that belongs to a different context.
  const ComPtr<SimContext> other = host.focus_new_document(u"other");
  const ComPtr<ITfRange> foreign = ComPtr<ITfRange>::adopt(SimRange::create(*other, Anchors{1, 2}).detach());
  const ComPtr<ITfProperty> attribute = property();
  const com::VARIANT atom = atom_value(5);
  // The arguments are valid here; it is the read cookie that makes both writes fail.
  in_read_session([&](TfEditCookie cookie) {
    EXPECT_EQ(attribute->SetValue(cookie, range({1, 3}).get(), &atom), tsf::TF_E_NOLOCK);
    EXPECT_EQ(attribute->Clear(cookie, range({1, 3}).get()), tsf::TF_E_NOLOCK);
  });
  // 1234 was handed out by no session in this test. Outside a session even reading is refused.
  EXPECT_EQ(attribute->SetValue(1234, range({1, 3}).get(), &atom), tsf::TF_E_NOLOCK);
  com::VARIANT read;
  EXPECT_EQ(attribute->GetValue(1234, range({1, 3}).get(), &read), tsf::TF_E_NOLOCK);
  // The cookie now allows writing, so each refusal comes from an argument: a VARIANT of another
  // type, a null value, or a range that is null or foreign.
  in_write_session([&](TfEditCookie cookie) {
    com::VARIANT text;
    text.vt = com::VT_BSTR;
    text.bstrVal = nullptr;
    EXPECT_EQ(attribute->SetValue(cookie, range({1, 3}).get(), &text), com::E_INVALIDARG);
    EXPECT_EQ(attribute->SetValue(cookie, range({1, 3}).get(), nullptr), com::E_INVALIDARG);
    EXPECT_EQ(attribute->SetValue(cookie, foreign.get(), &atom), com::E_INVALIDARG);
    EXPECT_EQ(attribute->SetValue(cookie, nullptr, &atom), com::E_INVALIDARG);
    EXPECT_EQ(attribute->Clear(cookie, foreign.get()), com::E_INVALIDARG);
    EXPECT_EQ(attribute->GetValue(cookie, foreign.get(), &read), com::E_INVALIDARG);
  });
  // None of the refused calls may have left a mark behind.
  EXPECT_EQ(context->attributes().atoms(), Atoms(8, 0));
}

TEST_F(SimAttributeProperties, GetPropertyGivesANewPropertyHoldingTheContextForTheAttributeOnly) {
  ComPtr<ITfProperty> other;
  EXPECT_EQ(context->GetProperty(tsf::GUID_PROP_INPUTSCOPE, other.put()), com::E_INVALIDARG);
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_EQ(context->GetProperty(tsf::GUID_PROP_ATTRIBUTE, nullptr), com::E_INVALIDARG);

  // Taken before the properties exist, since each of them holds one reference to the context: two
  // properties add 2, and releasing one leaves 1.
  const ULONG context_references = context->reference_count();
  ComPtr<ITfProperty> first = property();
  const ComPtr<ITfProperty> second = property();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(context->reference_count(), context_references + 2);
  EXPECT_EQ(context->attributes().live_properties(), 2);
  // answered drops its reference at the end of each turn, so the reset below releases the last
  // reference to this property.
  for (const IID& iid : {com::IID_IUnknown, tsf::IID_ITfProperty, tsf::IID_ITfReadOnlyProperty}) {
    ComPtr<IUnknown> answered;
    EXPECT_EQ(first->QueryInterface(iid, reinterpret_cast<void**>(answered.put())), com::S_OK);
    EXPECT_EQ(answered.get(), static_cast<IUnknown*>(first.get()));
  }
  // Starts non-null, so that the null check shows that a failed QueryInterface clears it.
  void* out = &out;
  EXPECT_EQ(first->QueryInterface(tsf::IID_ITfRange, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  first.reset();
  EXPECT_EQ(context->reference_count(), context_references + 1);
  EXPECT_EQ(context->attributes().live_properties(), 1);
}

}  // namespace
}  // namespace tavn::sim
