// The application or another text service ended a composition the text service owns.
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

HRESULT CTextService::OnCompositionTerminated(tsf::TfEditCookie, tsf::ITfComposition*) {
  tip_log("组字被外部终止");
  return com::S_OK;
}

}  // namespace tavn::tip
