// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_main_button.h"

namespace tavn {

// Picks the main button's caption key and enabled state from the view; the order of the tests
// settles which state wins.
BatchMainButton batch_main_button(const BatchOcrView& view, bool signed_in) {
  if (!signed_in) return {"item.account.login", true};
  if (view.stopping) return {"batch_ocr.stopping", false};
  if (view.running) return {"batch_ocr.stop", true};
  if (view.rows.empty()) return {"batch_ocr.choose", true};
  if (view.has_work && !view.model_ready) return {"batch_ocr.prepare_offline", true};
  // With 3 pages done and no work left it still reads resume, but disabled.
  if (view.done_count > 0) return {"batch_ocr.resume", view.has_work};
  return {"batch_ocr.start", view.has_work};
}

}  // namespace tavn
