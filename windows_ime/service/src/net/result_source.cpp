// SPDX-License-Identifier: Apache-2.0
#include "net/result_source.h"

namespace tavn {

void result_source_label(response::ControlResult& result, const std::expected<SourcedText, ApiError>& outcome) {
  if (!outcome) {
    result.ok = false;
    result.message = net_error_text(outcome.error());
    return;
  }
  result.ok = true;
  result.text = outcome->text;
  result.source = outcome->online ? kCloudSource : kLocalSource;
}

}  // namespace tavn
