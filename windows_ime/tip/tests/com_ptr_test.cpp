// SPDX-License-Identifier: Apache-2.0
#include "tip/com/com_ptr.h"

#include <gtest/gtest.h>

namespace tavn::com {
namespace {

// Checks a COM smart pointer by the reference count of a test object that starts at one, deletes
// itself at zero and reports its end through an int owned by the test. One test walks through
// adopting, copying, moving, assigning and detaching, the other through querying and filling an
// out pointer, with the count read from the object between steps. The int outlives the object, so
// it can still be read once the object is gone.
constexpr IID IID_Other{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr IID IID_Absent{0x99999999, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

struct IOther : IUnknown {
  virtual int value() = 0;
};

// An object that counts its references and is gone (destroyed) at the last release.
class Counted final : public IOther {
 public:
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_Other) {
      *out = static_cast<IOther*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  int value() override { return 7; }
  ULONG references() const { return references_; }

 private:
  // Private, so the object has to be made with new and ends through Release.
  ~Counted() { --alive_; }
  int& alive_;
  ULONG references_ = 1;  // the creator's
};

TEST(ComPtr, EachHolderOwnsOneReferenceAndTheLastReleaseDestroysTheObject) {
  int alive = 0;
  Counted* made = new Counted(alive);
  {
    ComPtr<IOther> first = ComPtr<IOther>::adopt(made);  // the creator's reference
    EXPECT_EQ(made->references(), 1U);
    ComPtr<IOther> copy = first;
    EXPECT_EQ(made->references(), 2U);
    ComPtr<IOther> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(made->references(), 2U);
    ComPtr<IOther> taken(made);
    EXPECT_EQ(made->references(), 3U);
    taken = first;  // releases its own, takes first's
    EXPECT_EQ(made->references(), 3U);
    // detach hands the reference to the caller: the count stays 3 until the explicit Release takes
    // it to 2.
    IOther* given = taken.detach();
    EXPECT_EQ(made->references(), 3U);
    given->Release();
    EXPECT_EQ(made->references(), 2U);
    EXPECT_EQ(moved->value(), 7);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ComPtr, QueryAndOutPointersKeepTheCountsBalanced) {
  int alive = 0;
  ComPtr<IUnknown> object = ComPtr<IUnknown>::adopt(static_cast<IOther*>(new Counted(alive)));
  const ComPtr<IOther> other = object.query<IOther>(IID_Other);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->value(), 7);
  EXPECT_FALSE(object.query<IOther>(IID_Absent));
  ComPtr<IUnknown> filled;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(filled.put())), S_OK);
  // One reference each for object, other and filled.
  EXPECT_EQ(static_cast<Counted*>(other.get())->references(), 3U);
  (void)filled.put();  // a second fill releases the first
  EXPECT_EQ(static_cast<Counted*>(other.get())->references(), 2U);
  object.reset();
  // other still holds the object after object lets go.
  EXPECT_EQ(alive, 1);
  // An empty pointer can be queried too and gives an empty one.
  EXPECT_EQ(ComPtr<IUnknown>().query<IOther>(IID_Other).get(), nullptr);
}

}  // namespace
}  // namespace tavn::com
