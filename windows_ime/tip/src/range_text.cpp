#include "range_text.h"

#include <array>

#include "tip/com/com_ptr.h"

namespace tavn::tip {

namespace {

constexpr tsf::ULONG kPiece = 4096;

}  // namespace

std::optional<std::u16string> ReadWholeRange(tsf::ITfRange* range, tsf::TfEditCookie cookie) {
  if (range == nullptr) return std::nullopt;
  com::ComPtr<tsf::ITfRange> reader;
  if (com::failed(range->Clone(reader.put())) || !reader) return std::nullopt;
  std::u16string text;
  std::array<char16_t, kPiece> piece{};
  while (true) {
    tsf::ULONG copied = 0;
    if (com::failed(reader->GetText(cookie, tsf::TF_TF_MOVESTART, piece.data(), kPiece, &copied))) return std::nullopt;
    if (copied == 0) return text;
    text.append(piece.data(), copied);
  }
}

}  // namespace tavn::tip
