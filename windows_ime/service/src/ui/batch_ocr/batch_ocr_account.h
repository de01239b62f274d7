// SPDX-License-Identifier: Apache-2.0
#pragma once
// The account a batch OCR operation acts for: the one signed in now, or the message that asks the
// user to sign in first.
#include "account/account_token.h"
#include "ime_core/base/result.h"
#include "ocr/batch/batch_state.h"

namespace tavn {

// The current account; signed out: the text of "offline.st.signed_out.sub" in the interface
// language of the current settings.
Result<AccountIdentity> require_batch_account(const BatchHandle& handle);

}  // namespace tavn
