// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <vector>

#include "sim/host.h"

namespace tavn::sim {
namespace {

using tsf::ITfCompartment;
using tsf::ITfSource;

constexpr TfClientId kWriter = 7;
// Just a GUID other than the open/close one. A compartment is made for it on request, without it
// being registered beforehand.
constexpr GUID kOtherCompartment{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};

// Records every OnChange with the value the compartment shows at that moment.
class ChangeSink final : public ComObject<tsf::ITfCompartmentEventSink> {
 public:
  // The watched compartment is held by a plain pointer. It holds a reference to this sink while
  // advised, so a counted pointer back would keep both alive; in return the compartment has to
  // outlive the notifications.
  explicit ChangeSink(ITfCompartment* watched) : watched_(watched) {}
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfCompartmentEventSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfCompartmentEventSink*>(this), out);
  }
  HRESULT OnChange(const GUID& compartment) override {
    guids.push_back(compartment);
    VARIANT value;
    (void)watched_->GetValue(&value);
    // Reads the value during the notification, which shows what a listener would see at that
    // moment and not what was written. A value of another type is noted as -1, which these tests
    // never write.
    seen.push_back(value.vt == com::VT_I4 ? value.lVal : -1);
    return com::S_OK;
  }
  std::vector<GUID> guids;
  std::vector<std::int32_t> seen;

 private:
  ITfCompartment* watched_;
};

VARIANT i4(std::int32_t value) {
  VARIANT variant;
  variant.vt = com::VT_I4;
  variant.lVal = value;
  return variant;
}

class SimCompartments : public ::testing::Test {
 protected:
  // EXPECT is used because a constructor cannot contain ASSERT, which returns from the function it
  // is in.
  SimCompartments() {
    EXPECT_EQ(thread_mgr().GetCompartment(tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, open_close.put()), com::S_OK);
    sink = ComPtr<ChangeSink>::adopt(new ChangeSink(open_close.get()));
    const ComPtr<ITfSource> source = open_close.query<ITfSource>(tsf::IID_ITfSource);
    EXPECT_EQ(source->AdviseSink(tsf::IID_ITfCompartmentEventSink, static_cast<tsf::ITfCompartmentEventSink*>(sink.get()),
                                 &cookie),
              com::S_OK);
  }
  // Queries afresh on each call and keeps the result in a member, so the returned reference stays
  // valid after the call, until the next call replaces the pointer.
  tsf::ITfCompartmentMgr& thread_mgr() {
    compartment_mgr = ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfCompartmentMgr>(tsf::IID_ITfCompartmentMgr);
    return *compartment_mgr;
  }
  // An empty variant is reported as nullopt, which keeps "never written" apart from a written 0.
  std::optional<std::int32_t> read() {
    VARIANT value;
    EXPECT_EQ(open_close->GetValue(&value), com::S_OK);
    if (value.vt == com::VT_EMPTY) return std::nullopt;
    EXPECT_EQ(value.vt, com::VT_I4);
    return value.lVal;
  }

  // Declared first and so destroyed last, after the interface pointers below have let go of their
  // objects.
  SimHost host;
  ComPtr<tsf::ITfCompartmentMgr> compartment_mgr;
  ComPtr<ITfCompartment> open_close;
  ComPtr<ChangeSink> sink;
  DWORD cookie = tsf::TF_INVALID_COOKIE;
};

TEST_F(SimCompartments, TheValueIsEmptyUntilWrittenAndEveryWriteIsNotifiedTheWritersOwnToo) {
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(host.open_close_compartment().value(), std::nullopt);
  const VARIANT one = i4(1);
  ASSERT_EQ(open_close->SetValue(kWriter, &one), com::S_OK);
  EXPECT_EQ(read(), 1);
  ASSERT_EQ(open_close->SetValue(kWriter, &one), com::S_OK);  // the same value again
  // The holder's own write goes past SetValue yet notifies and counts like a client's, so there
  // are three changes in all.
  host.open_close_compartment().write_as_holder(0);
  EXPECT_EQ(sink->seen, (std::vector<std::int32_t>{1, 1, 0}));
  EXPECT_EQ(sink->guids, (std::vector<GUID>(3, tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE)));
  EXPECT_EQ(host.open_close_compartment().change_count(), 3);
  EXPECT_EQ(host.open_close_compartment().value(), 0);
}

TEST_F(SimCompartments, OnlyI4ValuesAreTakenAndARefusedWriteChangesNothing) {
  const VARIANT two = i4(2);
  ASSERT_EQ(open_close->SetValue(kWriter, &two), com::S_OK);
  VARIANT empty;
  VARIANT text;
  text.vt = com::VT_BSTR;
  // The string is allocated here because a refused write does not take it over. VariantClear frees
  // it after the loop.
  text.bstrVal = com::SysAllocString(u"1");
  for (const VARIANT* refused : {static_cast<const VARIANT*>(&empty), static_cast<const VARIANT*>(&text),
                                 static_cast<const VARIANT*>(nullptr)}) {
    EXPECT_EQ(open_close->SetValue(kWriter, refused), com::E_INVALIDARG);
  }
  EXPECT_EQ(com::VariantClear(&text), com::S_OK);
  EXPECT_EQ(read(), 2);
  // Only the first write of 2 counts. The three refused ones must neither change the value nor be
  // counted.
  EXPECT_EQ(host.open_close_compartment().change_count(), 1);
  EXPECT_EQ(open_close->GetValue(nullptr), com::E_INVALIDARG);
}

TEST_F(SimCompartments, AHolderForcingZeroAcceptsAndNotifiesWritesButReadsBackZero) {
  host.open_close_compartment().force_value(0);
  EXPECT_EQ(read(), 0);
  const VARIANT one = i4(1);
  EXPECT_EQ(open_close->SetValue(kWriter, &one), com::S_OK);
  EXPECT_EQ(read(), 0);
  // Although 1 was written, the sink read the forced 0 while being notified. A single entry also
  // shows that forcing a value is not itself a notification.
  EXPECT_EQ(sink->seen, (std::vector<std::int32_t>{0}));
  host.open_close_compartment().force_value(std::nullopt);
  EXPECT_EQ(read(), 1);  // the write was kept under the forced value
}

TEST_F(SimCompartments, ScriptedFailuresFailReadsAndWritesUntilCleared) {
  Compartment& compartment = host.open_close_compartment();
  compartment.fail_get_value(com::E_UNEXPECTED);
  compartment.fail_set_value(com::E_OUTOFMEMORY);
  // Starts with a real value so that the check for an empty variant shows that the failing read
  // cleared it.
  VARIANT value = i4(9);
  EXPECT_EQ(open_close->GetValue(&value), com::E_UNEXPECTED);
  EXPECT_EQ(value.vt, com::VT_EMPTY);
  const VARIANT one = i4(1);
  EXPECT_EQ(open_close->SetValue(kWriter, &one), com::E_OUTOFMEMORY);
  EXPECT_EQ(compartment.change_count(), 0);
  compartment.fail_get_value(std::nullopt);
  compartment.fail_set_value(std::nullopt);
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(open_close->SetValue(kWriter, &one), com::S_OK);
  EXPECT_EQ(read(), 1);
}

TEST_F(SimCompartments, EachGuidHasACompartmentOfItsOwnAndUnadvisingStopsTheNotifications) {
  ComPtr<ITfCompartment> again;
  ComPtr<ITfCompartment> other;
  ASSERT_EQ(thread_mgr().GetCompartment(tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, again.put()), com::S_OK);
  ASSERT_EQ(thread_mgr().GetCompartment(kOtherCompartment, other.put()), com::S_OK);
  // Asking twice for the same GUID must give the same object, or a sink advised at one would miss
  // writes made through the other.
  EXPECT_EQ(again.get(), open_close.get());
  EXPECT_NE(other.get(), open_close.get());
  const VARIANT five = i4(5);
  ASSERT_EQ(other->SetValue(kWriter, &five), com::S_OK);
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_TRUE(sink->seen.empty());  // advised at the open/close compartment only

  const ComPtr<ITfSource> source = open_close.query<ITfSource>(tsf::IID_ITfSource);
  // One reference is the fixture's and one the compartment's. Unadvising must give back the
  // second, and the cookie is then no longer known.
  EXPECT_EQ(sink->reference_count(), 2U);
  ASSERT_EQ(source->UnadviseSink(cookie), com::S_OK);
  EXPECT_EQ(sink->reference_count(), 1U);
  EXPECT_EQ(source->UnadviseSink(cookie), tsf::CONNECT_E_NOCONNECTION);
  ASSERT_EQ(open_close->SetValue(kWriter, &five), com::S_OK);
  EXPECT_TRUE(sink->seen.empty());
}

}  // namespace
}  // namespace tavn::sim
