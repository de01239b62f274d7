// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a user is shown for a failed recognition: a text for screen captures, a catalog key (or a
// text of its own) for the pages of batch OCR.
#include <string>
#include <string_view>

#include "log/log_sink.h"
#include "net/api_error.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

inline constexpr std::string_view kBatchOcrLinePrefix = "批量识字：";

// A Message of its own (not blank) as it is; otherwise the catalog text of the error's key in
// the tables (the key itself where neither table has it).
std::string capture_error_text(const ApiError& error, const UiTables& tables);

// The error for the log: its kind and what it carries, e.g. CatalogText("offline.st.error") or
// Service { status: 500, message: "服务异常" }.
std::string api_error_diagnostic(const ApiError& error);

// WARN "批量识字：<diagnostic>" to log, then the page's notice: a catalog key, or the text of a
// Message; an empty key or text stays empty.
std::string ocr_error_notice_key(LogSink& log, const ApiError& error);

}  // namespace tavn
