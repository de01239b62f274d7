// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_account.h"

#include "store/account_state.h"
#include "text_catalog/current_ui_text.h"

namespace tavn {

// Looks the account up anew on each call, and the failure is text ready to show, so callers can
// pass it on unchanged.
Result<AccountIdentity> require_batch_account(const BatchHandle& handle) {
  if (std::optional<AccountIdentity> account = current_account_identity(*handle.context)) return *account;
  return fail(current_ui_text(*handle.context, "offline.st.signed_out.sub"));
}

}  // namespace tavn
