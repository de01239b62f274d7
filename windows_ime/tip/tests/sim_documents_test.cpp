// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>

#include "sim/host.h"
#include "sim_test_session.h"
#include "sim/ranges.h"

namespace tavn::sim {
namespace {

using tsf::ITfContext;
using tsf::ITfRange;

// Exercises a simulated document's context stack, then the selection and status of a single
// context. The stack test calls the document manager directly, while selection calls need an edit
// cookie and so run inside in_session. Each test builds its own SimHost, but the steps within a
// test depend on the state left by earlier ones.
constexpr TfClientId kClient = 7;

using Session = fixtures::TestSession;

// Checks two results: the return value covers the request, and `result` covers the session itself.
// Callers pass TF_ES_SYNC because their bodies capture locals by reference and must finish before
// this returns. A failed ASSERT leaves only this helper or the lambda, not the calling test.
void in_session(SimContext& context, DWORD flags, const std::function<void(TfEditCookie)>& body) {
  const auto session = Session::make_void(body);
  // Starts as a failure, so a request that returns S_OK without filling it in still fails the
  // second assertion.
  HRESULT result = com::E_FAIL;
  ASSERT_EQ(context.RequestEditSession(kClient, session.get(), flags, &result), com::S_OK);
  ASSERT_EQ(result, com::S_OK);
}

ITfContext* as_context(const ComPtr<SimContext>& context) { return context.get(); }

TEST(SimDocuments, TheContextStackHoldsABaseAndOneMoreAndPopsTheTopOrAll) {
  SimHost host;
  const ComPtr<SimDocumentMgr> document = host.create_document_mgr();
  const ComPtr<SimContext> base = document->create_context(u"base");
  const ComPtr<SimContext> top = document->create_context(u"top");
  const ComPtr<SimContext> third = document->create_context(u"third");
  const ComPtr<SimContext> foreign = host.create_document_mgr()->create_context(u"elsewhere");

  ComPtr<ITfContext> got;
  // On an empty stack GetTop succeeds with a null context, whereas Pop fails.
  EXPECT_EQ(document->GetTop(got.put()), com::S_OK);
  EXPECT_EQ(got.get(), nullptr);
  EXPECT_EQ(document->Pop(0), com::E_FAIL);
  EXPECT_EQ(document->Push(foreign.get()), com::E_INVALIDARG);
  EXPECT_EQ(document->Push(nullptr), com::E_INVALIDARG);
  ASSERT_EQ(document->Push(base.get()), com::S_OK);
  // One slot is still free here, so the refusal comes from the duplicate and not from the depth
  // limit.
  EXPECT_EQ(document->Push(base.get()), com::E_INVALIDARG);
  ASSERT_EQ(document->Push(top.get()), com::S_OK);
  // This document created `third` and never pushed it, which leaves the limit of two as the reason
  // for refusal.
  EXPECT_EQ(document->Push(third.get()), kTfEStackFull);
  EXPECT_FALSE(third->on_stack());

  ASSERT_EQ(document->GetTop(got.put()), com::S_OK);
  EXPECT_EQ(got.get(), as_context(top));
  ASSERT_EQ(document->GetBase(got.put()), com::S_OK);
  EXPECT_EQ(got.get(), as_context(base));
  ComPtr<tsf::ITfDocumentMgr> owner;
  ASSERT_EQ(top->GetDocumentMgr(owner.put()), com::S_OK);
  EXPECT_EQ(owner.get(), static_cast<tsf::ITfDocumentMgr*>(document.get()));

  // An unknown flag is refused without popping: the next call still finds `top` to remove.
  EXPECT_EQ(document->Pop(0x2), com::E_INVALIDARG);
  ASSERT_EQ(document->Pop(0), com::S_OK);
  EXPECT_FALSE(top->on_stack());
  EXPECT_EQ(document->Pop(0), com::E_FAIL);  // the base stays but for TF_POPF_ALL
  ASSERT_EQ(document->GetTop(got.put()), com::S_OK);
  EXPECT_EQ(got.get(), as_context(base));
  ASSERT_EQ(document->Pop(tsf::TF_POPF_ALL), com::S_OK);
  EXPECT_FALSE(base->on_stack());
  EXPECT_EQ(document->stack_size(), 0U);
  EXPECT_EQ(document->Pop(tsf::TF_POPF_ALL), com::E_FAIL);
}

TEST(SimDocuments, TheSelectionIsReadWithAnyCookieAndWrittenWithAWriteCookieOnly) {
  SimHost host;
  const ComPtr<SimContext> context = host.focus_new_document(u"hello world");
  const ComPtr<SimContext> other = host.focus_new_document(u"other");
  context->set_selection(2, 4, {tsf::TF_AE_END, com::FALSE});
  context->set_status({0, tsf::TF_SS_TRANSITORY});

  in_session(*context, tsf::TF_ES_SYNC | tsf::TF_ES_READ, [&](TfEditCookie cookie) {
    tsf::TF_SELECTION selection;
    ULONG fetched = 0;
    ASSERT_EQ(context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched), com::S_OK);
    ASSERT_EQ(fetched, 1U);
    // Takes over the reference GetSelection handed out, so it is released when the lambda ends.
    const ComPtr<ITfRange> range = ComPtr<ITfRange>::adopt(selection.range);
    EXPECT_EQ(anchors_of(range.get()), (Anchors{2, 4}));
    EXPECT_EQ(selection.style.ase, tsf::TF_AE_END);
    // There is one selection, so index 1 is out of range; the failed call also resets `fetched`
    // from 1 to 0.
    EXPECT_EQ(context->GetSelection(cookie, 1, 1, &selection, &fetched), com::E_INVALIDARG);
    EXPECT_EQ(fetched, 0U);
    EXPECT_EQ(context->SetSelection(cookie, 1, &selection), tsf::TF_E_NOLOCK);
  });

  in_session(*context, tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, [&](TfEditCookie cookie) {
    ComPtr<ITfRange> end;
    ASSERT_EQ(context->GetEnd(cookie, end.put()), com::S_OK);
    tsf::TF_SELECTION selection;
    selection.range = end.get();
    selection.style.ase = tsf::TF_AE_NONE;
    ASSERT_EQ(context->SetSelection(cookie, 1, &selection), com::S_OK);
    // "hello world" has 11 characters, so the empty range at its end has both anchors at 11.
    EXPECT_EQ(context->selection().anchors, (Anchors{11, 11}));
    EXPECT_EQ(context->selection().style.ase, tsf::TF_AE_NONE);

    // A range of another context is no selection of this one.
    ComPtr<ITfRange> foreign;
    // Opens a session on `other` inside the write session on `context`, since GetStart needs a
    // cookie for its own context.
    in_session(*other, tsf::TF_ES_SYNC | tsf::TF_ES_READ,
               [&](TfEditCookie other_cookie) { ASSERT_EQ(other->GetStart(other_cookie, foreign.put()), com::S_OK); });
    selection.range = foreign.get();
    EXPECT_EQ(context->SetSelection(cookie, 1, &selection), com::E_INVALIDARG);
  });

  tsf::TF_STATUS status;
  // Status takes no cookie, so it can be read outside a session.
  ASSERT_EQ(context->GetStatus(&status), com::S_OK);
  EXPECT_EQ(status.dwStaticFlags, tsf::TF_SS_TRANSITORY);
  EXPECT_EQ(status.dwDynamicFlags, 0U);
}

}  // namespace
}  // namespace tavn::sim
