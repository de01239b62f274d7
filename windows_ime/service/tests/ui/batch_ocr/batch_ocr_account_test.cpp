// SPDX-License-Identifier: Apache-2.0
// The account a batch OCR operation acts for, or the sign-in message in the interface's language.
#include <gtest/gtest.h>

#include "batch_refresh_fixture.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_account.h"

namespace tavn::testdata {
namespace {

using BatchOcrAccount = BatchRefreshTest;

TEST_F(BatchOcrAccount, TheSignedInAccountIsTheOneActedFor) {
  sign_in(9);
  const Result<AccountIdentity> account = require_batch_account(*handle_);
  ASSERT_TRUE(account) << account.error();
  // The expected identity comes from the fixture's own store, so the literal 9 below is what stops
  // the test from passing when both sides agree on a wrong account.
  EXPECT_EQ(*account, *current_account_identity(*store_));
  EXPECT_EQ(account->user_id, 9U);
}

TEST_F(BatchOcrAccount, SignedOutTheMessageIsInTheInterfaceLanguageOfTheSettings) {
  sign_out();
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    SCOPED_TRACE(static_cast<int>(language));
    // The setting changes while the same handle stays in use, so the message has to follow the
    // settings at each call and not the language of an earlier pass.
    edit_settings([&](Settings& s) { s.ui_language = language; });
    const Result<AccountIdentity> account = require_batch_account(*handle_);
    ASSERT_FALSE(account);
    EXPECT_EQ(account.error(), localized_text(ui_string_tables(language), "offline.st.signed_out.sub"));
  }
  // If both tables held the same text, the loop above would pass whichever language was used.
  EXPECT_NE(localized_text(ui_string_tables(UiLanguage::Zh), "offline.st.signed_out.sub"),
            localized_text(ui_string_tables(UiLanguage::En), "offline.st.signed_out.sub"));
}

}  // namespace
}  // namespace tavn::testdata
