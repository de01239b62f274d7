// SPDX-License-Identifier: Apache-2.0
#include "range_text.h"

#include <algorithm>
#include <array>

#include "tip/com/com_ptr.h"

namespace tavn::tip {

namespace {

constexpr tsf::ULONG kPiece = 4096;
constexpr std::uint64_t kLimitedPiece = 256;
constexpr std::uint64_t kLargestLimit = 0x7FFFFFFF;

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

bool ReadDocumentText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string& text) {
  text.clear();
  if (context == nullptr) return false;
  com::ComPtr<tsf::ITfRange> whole;
  com::ComPtr<tsf::ITfRange> end;
  if (com::failed(context->GetStart(cookie, whole.put())) || com::failed(context->GetEnd(cookie, end.put())) || !whole ||
      !end || com::failed(whole->ShiftEndToRange(cookie, end.get(), tsf::TF_ANCHOR_END))) {
    return false;
  }
  std::optional<std::u16string> read = ReadWholeRange(whole.get(), cookie);
  if (!read) return false;
  text = std::move(*read);
  return true;
}

bool ReadRangeText(tsf::ITfRange* range, tsf::TfEditCookie cookie, std::uint64_t limit, std::u16string& text) {
  text.clear();
  if (range == nullptr || limit > kLargestLimit) return false;
  com::ComPtr<tsf::ITfRange> reader;
  if (com::failed(range->Clone(reader.put())) || !reader) return false;
  std::array<char16_t, kLimitedPiece> piece{};
  while (text.size() < limit) {
    const auto asked = static_cast<tsf::ULONG>(std::min(kLimitedPiece, limit - text.size()));
    tsf::ULONG copied = 0;
    if (com::failed(reader->GetText(cookie, tsf::TF_TF_MOVESTART, piece.data(), asked, &copied)) || copied > asked) {
      return false;
    }
    if (copied == 0) break;
    text.append(piece.data(), copied);
  }
  // Whatever is left unread means the range is longer than the caller allowed.
  tsf::BOOL empty = com::FALSE;
  return com::succeeded(reader->IsEmpty(cookie, &empty)) && empty != com::FALSE;
}

}  // namespace tavn::tip
