// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's child controls by id (each one's command identifier).
#include <cstdint>

namespace tavn {

inline constexpr std::uint64_t kBatchCloseId = 2;
inline constexpr std::uint64_t kBatchChooseFilesId = 101;
inline constexpr std::uint64_t kBatchLanguageId = 102;
inline constexpr std::uint64_t kBatchPageListId = 103;
inline constexpr std::uint64_t kBatchMoveUpId = 104;
inline constexpr std::uint64_t kBatchMoveDownId = 105;
inline constexpr std::uint64_t kBatchRemoveId = 106;
inline constexpr std::uint64_t kBatchResultPaneId = 107;
inline constexpr std::uint64_t kBatchStartId = 108;
inline constexpr std::uint64_t kBatchCopyAllId = 109;
inline constexpr std::uint64_t kBatchExportId = 110;
inline constexpr std::uint64_t kBatchProgressCountId = 113;
inline constexpr std::uint64_t kBatchMessageLineId = 114;
inline constexpr std::uint64_t kBatchPreviewTabId = 115;
inline constexpr std::uint64_t kBatchResultTabId = 116;
inline constexpr std::uint64_t kBatchChooseImagesId = 118;
inline constexpr std::uint64_t kBatchOverlayOkId = 119;
inline constexpr std::uint64_t kBatchOverlayCancelId = 120;
inline constexpr std::uint64_t kBatchPrepareOfflineId = 125;

// The window's private messages and its refresh timer.
inline constexpr std::uint32_t kBatchOpenRequestsMessage = 0x8000 + 181;  // open requests wait in the queue
inline constexpr std::uint32_t kBatchSignedInMessage = 0x8000 + 188;      // run the put-off choose-files
inline constexpr std::uint32_t kBatchRowCountMessage = 0x8000 + 182;      // page list: the number of rows
inline constexpr std::uint32_t kBatchSelectRowMessage = 0x8000 + 183;     // page list: select row wparam
inline constexpr std::uintptr_t kBatchRefreshTimer = 181;
inline constexpr std::uint32_t kBatchRefreshIntervalMs = 500;

}  // namespace tavn
