// SPDX-License-Identifier: Apache-2.0
// A transitory document over a simulated Scintilla editor: the text service's commit goes into
// the editor once no composition is live, and the line shows the composition at the editor's caret.
#include <gtest/gtest.h>

#include <string>

#include "platform/window_system/message_loop.h"
#include "sim/editor_results.h"
#include "sim/host.h"
#include "sim/ranges.h"
#include "sim/scintilla/sim_scintilla.h"
#include "sim_test_session.h"
#include "tip/scintilla/scintilla_messages.h"
#include "tip/tsf/composition.h"

namespace tavn::sim {
namespace {

// Follows one commit from a transitory context into the editor window behind it. The text service
// composes in the context while the editor keeps its own text, and rendering shows the two as one
// line. hand_result_to_editor moves the text only after the composition has ended.
constexpr TfClientId kClient = 7;

TEST(SimEditorResults, ACommitReachesTheEditorOnceTheCompositionEnded) {
  // The class has to exist before the host creates a window of it. The inner scope ends the host,
  // and its windows, before the class is unregistered.
  ASSERT_TRUE(scintilla::register_editor_class());
  {
    SimHost host;
    const ComPtr<SimContext> context =
        host.focus_new_document(u"", DocumentWindow{::tavn::scintilla::kClassName, true});
    const WindowHandle editor = host.document_window(*context);
    ASSERT_NE(editor.value, 0U);
    (void)send_message(editor, ::tavn::scintilla::kSciSetCodePage, 65001, 0);
    ASSERT_TRUE(scintilla::set_editor_text(editor, "abcd"));
    (void)send_message(editor, ::tavn::scintilla::kSciSetSel, 2, 2);

    // The text service composes 你好 in the context.
    ComPtr<tsf::ITfComposition> composition;
    fixtures::run_session(*context, kClient, tsf::TF_ES_READWRITE, [&](TfEditCookie cookie) {
      // detach and adopt pass the one reference on, so the pointer changes its type without a
      // change of the count.
      const auto range = ComPtr<tsf::ITfRange>::adopt(SimRange::create(*context, {0, 0}).detach());
      ASSERT_EQ(range->SetText(cookie, 0, u"你好", 2), com::S_OK);
      ComPtr<tsf::ITfContextComposition> compositions;
      ASSERT_EQ(context->QueryInterface(tsf::IID_ITfContextComposition, reinterpret_cast<void**>(compositions.put())),
                com::S_OK);
      ASSERT_EQ(compositions->StartComposition(cookie, range.get(), nullptr, composition.put()), com::S_OK);
    });
    context->set_selection(2, 2);
    // Returns false while the composition is live, and the editor keeps abcd.
    EXPECT_FALSE(hand_result_to_editor(host, *context));
    EXPECT_EQ(render_editor_document(host, *context), "ab⟨你好⟩|cd");

    fixtures::run_session(*context, kClient, tsf::TF_ES_READWRITE,
                          [&](TfEditCookie cookie) { ASSERT_EQ(composition->EndComposition(cookie), com::S_OK); });
    EXPECT_TRUE(hand_result_to_editor(host, *context));
    // The text went in at the editor's caret, 2, and the context was emptied, so the second
    // hand-over below finds nothing to move.
    EXPECT_EQ(scintilla::editor_text(editor), "ab你好cd");
    EXPECT_EQ(context->text(), u"");
    EXPECT_EQ(render_editor_document(host, *context), "ab你好|cd");
    EXPECT_FALSE(hand_result_to_editor(host, *context));
  }
  EXPECT_TRUE(scintilla::unregister_editor_class());
}

}  // namespace
}  // namespace tavn::sim
