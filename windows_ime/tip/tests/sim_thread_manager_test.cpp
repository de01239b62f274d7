// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sim/host.h"

namespace tavn::sim {
namespace {

using tsf::ITfSource;

// Drives the simulated thread manager through the COM interfaces a text service would use, then
// reads the outcome from the host's own objects. Sinks go in through ITfSource or ITfKeystrokeMgr,
// profile switches and focus changes are made on the host's side, and the recorded activations and
// the focus read back show what arrived. Reference counts matter as much as results here: the
// difference from the test's own reference tells how many the host holds. The tests also script
// failures and take the keystroke manager away to see that nothing is left behind.
constexpr TfClientId kClient = 7;
constexpr GUID kProfile{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x01, 0x06}};

// A text service's sinks, one object as TavnTip's is; OnActivated is recorded.
class ThreadSinks final : public ComObject<tsf::ITfThreadMgrEventSink, tsf::ITfThreadFocusSink,
                                           tsf::ITfInputProcessorProfileActivationSink, tsf::ITfKeyEventSink> {
 public:
  // Each answer is cast to the base that was asked for, since the four bases have separate vtables
  // and a pointer to the wrong one would call the wrong methods. IUnknown goes out through the
  // event sink base, so the object has one COM identity.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid == com::IID_IUnknown || iid == tsf::IID_ITfThreadMgrEventSink) {
      return hand_out(static_cast<tsf::ITfThreadMgrEventSink*>(this), out);
    }
    if (iid == tsf::IID_ITfThreadFocusSink) return hand_out(static_cast<tsf::ITfThreadFocusSink*>(this), out);
    if (iid == tsf::IID_ITfInputProcessorProfileActivationSink) {
      return hand_out(static_cast<tsf::ITfInputProcessorProfileActivationSink*>(this), out);
    }
    // Answered here so that when AdviseSink refuses this interface, the refusal comes from the
    // source and not from the object.
    if (iid == tsf::IID_ITfKeyEventSink) return hand_out(static_cast<tsf::ITfKeyEventSink*>(this), out);
    return com::E_NOINTERFACE;
  }
  // Keeps the arguments in the order of the call for a test to compare; the keyboard layout handle
  // is dropped.
  HRESULT OnActivated(DWORD profile_type, LANGID langid, const CLSID& clsid, const GUID& category,
                      const GUID& profile, tsf::HKL, DWORD flags) override {
    activations.push_back({profile_type, langid, clsid, category, profile, flags});
    return com::S_OK;
  }
  HRESULT OnInitDocumentMgr(tsf::ITfDocumentMgr*) override { return com::S_OK; }
  HRESULT OnUninitDocumentMgr(tsf::ITfDocumentMgr*) override { return com::S_OK; }
  HRESULT OnSetFocus(tsf::ITfDocumentMgr*, tsf::ITfDocumentMgr*) override { return com::S_OK; }
  HRESULT OnPushContext(tsf::ITfContext*) override { return com::S_OK; }
  HRESULT OnPopContext(tsf::ITfContext*) override { return com::S_OK; }
  HRESULT OnSetThreadFocus() override { return com::S_OK; }
  HRESULT OnKillThreadFocus() override { return com::S_OK; }
  // The key sink's OnSetFocus, an overload told from the event sink's by its BOOL parameter.
  HRESULT OnSetFocus(BOOL) override { return com::S_OK; }
  HRESULT OnTestKeyDown(tsf::ITfContext*, tsf::WPARAM, tsf::LPARAM, BOOL* eaten) override { return leave(eaten); }
  HRESULT OnTestKeyUp(tsf::ITfContext*, tsf::WPARAM, tsf::LPARAM, BOOL* eaten) override { return leave(eaten); }
  HRESULT OnKeyDown(tsf::ITfContext*, tsf::WPARAM, tsf::LPARAM, BOOL* eaten) override { return leave(eaten); }
  HRESULT OnKeyUp(tsf::ITfContext*, tsf::WPARAM, tsf::LPARAM, BOOL* eaten) override { return leave(eaten); }
  HRESULT OnPreservedKey(tsf::ITfContext*, const GUID&, BOOL* eaten) override { return leave(eaten); }
  // A direct cast to IUnknown would be ambiguous with four bases, so it goes through the same base
  // that QueryInterface uses for IUnknown.
  IUnknown* unknown() { return static_cast<tsf::ITfThreadMgrEventSink*>(this); }

  // Every key is the application's.
  static HRESULT leave(BOOL* eaten) {
    if (eaten != nullptr) *eaten = com::FALSE;
    return com::S_OK;
  }

  // OnActivated fills this by position. The class id, category and profile are all GUIDs, so
  // swapping two of these fields would still compile and record them under the wrong names.
  struct Activation {
    DWORD type;
    LANGID langid;
    CLSID clsid;
    GUID category, profile;
    DWORD flags;
  };
  std::vector<Activation> activations;
};

// Answers nothing but IUnknown.
class Bare final : public ComObject<IUnknown> {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    // A query for a sink interface fails here, and the failed-advise test expects this same code
    // back from AdviseSink.
    if (iid != com::IID_IUnknown) return com::E_NOINTERFACE;
    return hand_out(static_cast<IUnknown*>(this), out);
  }
};

// googletest builds a new fixture for each test, so cookies, counts and scripted failures do not
// carry over. Members go in reverse order: the fixture's reference to the sinks is released before
// the host is destroyed.
class SimThreadManager : public ::testing::Test {
 protected:
  // Queries afresh on each call. The reference returned is to the thread manager, so these
  // temporaries do not disturb the sinks' counts.
  ComPtr<ITfSource> source() const {
    return ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<ITfSource>(tsf::IID_ITfSource);
  }
  ComPtr<tsf::ITfKeystrokeMgr> keystrokes() const {
    return ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfKeystrokeMgr>(tsf::IID_ITfKeystrokeMgr);
  }

  SimHost host;
  // adopt takes over the reference the new object starts with, so the count is 1 before any
  // advise.
  ComPtr<ThreadSinks> sinks = ComPtr<ThreadSinks>::adopt(new ThreadSinks);
};

TEST_F(SimThreadManager, EachSupportedSinkIsKeptUnderAUniqueCookieUntilUnadvised) {
  const IID supported[] = {tsf::IID_ITfThreadMgrEventSink, tsf::IID_ITfThreadFocusSink,
                           tsf::IID_ITfInputProcessorProfileActivationSink};
  std::set<DWORD> cookies;
  for (const IID& iid : supported) {
    DWORD cookie = 0;
    ASSERT_EQ(source()->AdviseSink(iid, sinks->unknown(), &cookie), com::S_OK);
    EXPECT_NE(cookie, tsf::TF_INVALID_COOKIE);
    EXPECT_NE(cookie, 0U);
    cookies.insert(cookie);
    EXPECT_EQ(host.thread_manager().sinks().advised(iid), 1U);
  }
  // A set drops duplicates, so three entries mean three different cookies.
  EXPECT_EQ(cookies.size(), 3U);
  // The interfaces are listed in the order they were advised.
  EXPECT_EQ(host.thread_manager().sinks().advised_interfaces(), (std::vector<IID>(std::begin(supported), std::end(supported))));
  // One reference of the fixture's and one for each of the three advises, though all three are of
  // the same object.
  EXPECT_EQ(sinks->reference_count(), 4U);

  for (const DWORD cookie : cookies) EXPECT_EQ(source()->UnadviseSink(cookie), com::S_OK);
  EXPECT_EQ(sinks->reference_count(), 1U);
  EXPECT_EQ(host.thread_manager().sinks().advised_total(), 0U);
  // A cookie is good for one unadvise; the second finds no connection.
  EXPECT_EQ(source()->UnadviseSink(*cookies.begin()), tsf::CONNECT_E_NOCONNECTION);
  EXPECT_EQ(source()->UnadviseSink(tsf::TF_INVALID_COOKIE), tsf::CONNECT_E_NOCONNECTION);
}

TEST_F(SimThreadManager, AFailedAdviseKeepsNothingAndLeavesTheInvalidCookie) {
  const auto bare = ComPtr<Bare>::adopt(new Bare);
  struct Case {
    IID iid;
    IUnknown* sink;
    HRESULT expected;
  };
  // Three separate reasons to refuse: an interface the source does not take even though the object
  // has it, an object without the interface asked for, and no object at all.
  for (const Case& c : {Case{tsf::IID_ITfKeyEventSink, sinks->unknown(), kConnectCannotConnect},
                        Case{tsf::IID_ITfThreadFocusSink, bare.get(), com::E_NOINTERFACE},
                        Case{tsf::IID_ITfThreadFocusSink, nullptr, com::E_INVALIDARG}}) {
    // Starts as 0, so the invalid cookie found afterwards must have been written by the failed
    // call.
    DWORD cookie = 0;
    EXPECT_EQ(source()->AdviseSink(c.iid, c.sink, &cookie), c.expected);
    EXPECT_EQ(cookie, tsf::TF_INVALID_COOKIE);
  }
  EXPECT_EQ(source()->AdviseSink(tsf::IID_ITfThreadFocusSink, sinks->unknown(), nullptr), com::E_INVALIDARG);
  EXPECT_EQ(host.thread_manager().sinks().advised_total(), 0U);
  // Back to the test's own reference: a failed advise may not keep one it got while querying the
  // sink.
  EXPECT_EQ(sinks->reference_count(), 1U);
  EXPECT_EQ(bare->reference_count(), 1U);
}

TEST_F(SimThreadManager, AScriptedAdviseFailureHitsTheNextAdviseOfItsInterfaceOnce) {
  host.thread_manager().sinks().fail_next_advise(tsf::IID_ITfThreadMgrEventSink, com::E_OUTOFMEMORY);
  DWORD cookie = 0;
  // An advise of another interface comes first and succeeds, leaving the scripted failure pending
  // for its own interface.
  EXPECT_EQ(source()->AdviseSink(tsf::IID_ITfThreadFocusSink, sinks->unknown(), &cookie), com::S_OK);
  EXPECT_EQ(source()->AdviseSink(tsf::IID_ITfThreadMgrEventSink, sinks->unknown(), &cookie), com::E_OUTOFMEMORY);
  EXPECT_EQ(cookie, tsf::TF_INVALID_COOKIE);
  EXPECT_EQ(host.thread_manager().sinks().advised(tsf::IID_ITfThreadMgrEventSink), 0U);
  EXPECT_EQ(source()->AdviseSink(tsf::IID_ITfThreadMgrEventSink, sinks->unknown(), &cookie), com::S_OK);
  EXPECT_EQ(host.thread_manager().sinks().advised(tsf::IID_ITfThreadMgrEventSink), 1U);
}

TEST_F(SimThreadManager, CookiesSkipZeroAndTheInvalidCookieWhenTheCounterWraps) {
  // The first advise takes 0xFFFFFFFE. The counter would then give 0xFFFFFFFF, which is the
  // invalid cookie, and 0; both are passed over, so the next two advises get 1 and 2.
  host.set_next_sink_cookie(0xFFFFFFFEU);
  std::vector<DWORD> cookies(3);
  const IID interfaces[] = {tsf::IID_ITfThreadMgrEventSink, tsf::IID_ITfThreadFocusSink,
                            tsf::IID_ITfInputProcessorProfileActivationSink};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(source()->AdviseSink(interfaces[i], sinks->unknown(), &cookies[i]), com::S_OK);
  }
  EXPECT_EQ(cookies, (std::vector<DWORD>{0xFFFFFFFEU, 1, 2}));
}

TEST_F(SimThreadManager, AProfileSwitchReachesEveryAdvisedActivationSinkAndNoOther) {
  const auto second = ComPtr<ThreadSinks>::adopt(new ThreadSinks);
  DWORD cookie = 0;
  ASSERT_EQ(source()->AdviseSink(tsf::IID_ITfInputProcessorProfileActivationSink, sinks->unknown(), &cookie), com::S_OK);
  // The cookie is overwritten because nothing is unadvised here; the sinks stay connected until
  // the host goes.
  ASSERT_EQ(source()->AdviseSink(tsf::IID_ITfInputProcessorProfileActivationSink, second->unknown(), &cookie), com::S_OK);
  const auto third = ComPtr<ThreadSinks>::adopt(new ThreadSinks);
  // This object could take activations too but is advised for thread events alone, so the call
  // must follow the advised interface and not what the object can answer.
  ASSERT_EQ(source()->AdviseSink(tsf::IID_ITfThreadMgrEventSink, third->unknown(), &cookie), com::S_OK);

  // The result is the number of sinks called, here 2 of the 3 advised.
  EXPECT_EQ(host.thread_manager().notify_profile_activated(tsf::TF_PROFILETYPE_INPUTPROCESSOR, 0x0804, kTavnTipClsid,
                                                           tsf::GUID_TFCAT_TIP_KEYBOARD, kProfile,
                                                           tsf::TF_IPSINK_FLAG_ACTIVE),
            2);
  for (const ThreadSinks* called : {sinks.get(), second.get()}) {
    // An ASSERT, since reading the first entry of an empty vector below would be undefined.
    ASSERT_EQ(called->activations.size(), 1U);
    const ThreadSinks::Activation& seen = called->activations[0];
    EXPECT_EQ(seen.type, tsf::TF_PROFILETYPE_INPUTPROCESSOR);
    EXPECT_EQ(seen.langid, 0x0804);
    EXPECT_EQ(seen.clsid, kTavnTipClsid);
    EXPECT_EQ(seen.category, tsf::GUID_TFCAT_TIP_KEYBOARD);
    EXPECT_EQ(seen.profile, kProfile);
    EXPECT_EQ(seen.flags, tsf::TF_IPSINK_FLAG_ACTIVE);
  }
  EXPECT_TRUE(third->activations.empty());
}

TEST_F(SimThreadManager, GetFocusGivesTheFocusedDocumentOrNull) {
  ComPtr<tsf::ITfDocumentMgr> focus;
  // Having no focus is a success with a null document, not an error.
  EXPECT_EQ(host.thread_mgr()->GetFocus(focus.put()), com::S_OK);
  EXPECT_EQ(focus.get(), nullptr);
  const ComPtr<SimContext> context = host.focus_new_document(u"text");
  ASSERT_EQ(host.thread_mgr()->GetFocus(focus.put()), com::S_OK);
  EXPECT_EQ(focus.get(), context->document());
  // Taking the focus away must give null again and not the document read before.
  host.thread_manager().set_focus(nullptr);
  ASSERT_EQ(host.thread_mgr()->GetFocus(focus.put()), com::S_OK);
  EXPECT_EQ(focus.get(), nullptr);
  EXPECT_EQ(host.thread_mgr()->GetFocus(nullptr), com::E_INVALIDARG);
}

TEST_F(SimThreadManager, TheKeystrokeManagerKeepsOneKeySinkPerClientAndCanFailOrBeAbsent) {
  // The keystroke manager takes this base directly, and the same pointer is compared with the one
  // it keeps.
  auto* key_sink = static_cast<tsf::ITfKeyEventSink*>(sinks.get());
  KeySinks& keys = host.thread_manager().key_sinks();
  keys.fail_advise(com::E_FAIL);
  EXPECT_EQ(keystrokes()->AdviseKeyEventSink(kClient, key_sink, com::TRUE), com::E_FAIL);
  EXPECT_FALSE(keys.advised(kClient));
  // Clears the scripted failure, so that the advise below can succeed.
  keys.fail_advise(std::nullopt);

  ASSERT_EQ(keystrokes()->AdviseKeyEventSink(kClient, key_sink, com::TRUE), com::S_OK);
  EXPECT_TRUE(keys.advised(kClient));
  EXPECT_EQ(keys.sink(kClient), key_sink);
  EXPECT_EQ(keys.foreground(kClient), true);
  // The client already has a sink, so a second advise is refused even with the same object, and
  // the first stays.
  EXPECT_EQ(keystrokes()->AdviseKeyEventSink(kClient, key_sink, com::FALSE), kConnectAdviseLimit);
  // Uses a client without a sink, so the error is due to the null pointer and not to the limit of
  // one.
  EXPECT_EQ(keystrokes()->AdviseKeyEventSink(kClient + 1, nullptr, com::FALSE), com::E_INVALIDARG);
  // The fixture's reference and the one kept sink: neither the failed nor the refused advise added
  // another.
  EXPECT_EQ(sinks->reference_count(), 2U);
  ASSERT_EQ(keystrokes()->UnadviseKeyEventSink(kClient), com::S_OK);
  EXPECT_FALSE(keys.advised(kClient));
  EXPECT_EQ(sinks->reference_count(), 1U);
  EXPECT_EQ(keystrokes()->UnadviseKeyEventSink(kClient), tsf::CONNECT_E_NOCONNECTION);

  host.thread_manager().set_keystroke_mgr_present(false);
  // Starts as some non-null address, so the null check below proves that the refused query cleared
  // it.
  void* out = &keys;
  EXPECT_EQ(host.thread_mgr()->QueryInterface(tsf::IID_ITfKeystrokeMgr, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  host.thread_manager().set_keystroke_mgr_present(true);
  EXPECT_TRUE(keystrokes());
}

}  // namespace
}  // namespace tavn::sim
