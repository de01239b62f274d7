// SPDX-License-Identifier: Apache-2.0
// The text the user selected, for the service's tools that work on a selection.
#include <array>

#include "edit_session.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

constexpr tsf::ULONG kSelectionPiece = 256;
constexpr std::size_t kSelectionLimit = 8192;

}  // namespace

void CTextService::CollectSelection(tsf::ITfContext* context, std::u16string* text) {
  if (context == nullptr || text == nullptr) return;
  text->clear();
  (void)RunSyncReadSession(context, client_id_, [&](tsf::TfEditCookie cookie) -> HRESULT {
    tsf::TF_SELECTION selection;
    tsf::ULONG fetched = 0;
    if (com::failed(context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched)) ||
        fetched != 1 || selection.range == nullptr) {
      return com::S_OK;
    }
    const com::ComPtr<tsf::ITfRange> range = com::ComPtr<tsf::ITfRange>::adopt(selection.range);
    std::array<char16_t, kSelectionPiece> piece{};
    while (text->size() <= kSelectionLimit - 1) {
      tsf::ULONG copied = 0;
      if (com::failed(range->GetText(cookie, tsf::TF_TF_MOVESTART, piece.data(), kSelectionPiece, &copied)) ||
          copied == 0) {
        break;
      }
      text->append(piece.data(), copied);
    }
    return com::S_OK;
  });
  if (text->size() > kSelectionLimit) text->resize(kSelectionLimit);
}

}  // namespace tavn::tip
