// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/user_model_store.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Finds and opens a language's user model store and turns the store calls' outcomes into results
// and log lines. user_model_dir prepares the folder, checks each argument and then opens the store
// with its warnings sent to the given log. Failures take their text from the call surface's last
// error. The sink made here holds the log by reference, so the log must outlive it.
ModelLogSink warnings_to(LogSink& log) {
  return [&log](std::string_view line) { log.write(LogLevel::Warn, line); };
}

// The argument as the store calls take it, or the reason it cannot be one.
Result<std::string> store_argument(std::string text, bool is_path) {
  if (is_path && !is_valid_utf8(text)) return fail("模型路径不是有效 UTF-8");
  // The store takes C strings, which end at the first NUL, so a longer text would silently name
  // another file.
  if (text.find('\0') != std::string::npos) return fail("模型参数包含 NUL");
  return text;
}

std::string block_list_argument(const fs::path& base, std::string_view language) {
  const std::string name(language);
  fs::path block_list = base / name / (name + "_block.tsv");
  std::error_code error;
  // The error code overload does not throw: a missing or unreadable block list gives an empty
  // argument and the open goes on without it.
  if (!fs::is_regular_file(block_list, error)) return {};
  return block_list.string();
}

}  // namespace

fs::path user_model_path(const fs::path& base, std::string_view language) {
  return base / ".user" / (std::string(language) + "_user.json");
}

Result<ModelStoreHandle> user_model_dir(const fs::path& base, std::string_view language, bool incognito,
                                        LogSink& log) {
  const fs::path model_path = user_model_path(base, language);
  if (!model_path.has_parent_path()) return fail("模型目录缺失");
  std::error_code error;
  fs::create_directories(model_path.parent_path(), error);
  // The return value of create_directories is false for a folder that already exists, so only the
  // error code tells a failure.
  if (error) return fail(error.message());

  auto language_text = store_argument(std::string(language), false);
  if (!language_text) return std::unexpected(language_text.error());
  auto model_text = store_argument(model_path.string(), true);
  if (!model_text) return std::unexpected(model_text.error());
  auto identity_text = store_argument((base / ".local-installation").string(), true);
  if (!identity_text) return std::unexpected(identity_text.error());
  auto block_text = store_argument(block_list_argument(base, language), true);
  if (!block_text) return std::unexpected(block_text.error());

  // Has to be in place before the open and stay in scope through it, or the warnings of opening
  // would miss this log.
  const ScopedModelStoreLog route(warnings_to(log));
  ModelStoreHandle store(open_model_file_store(language_text->c_str(), model_text->c_str(), identity_text->c_str(),
                                               block_text->c_str(), incognito ? 1 : 0, language == "mn_cyrl" ? 1 : 0));
  if (!store) return fail(take_engine_last_error());
  return store;
}

// The log has to stay alive until another call replaces it or null drops it.
void route_model_store_log(LogSink* log) { set_model_store_log(log == nullptr ? ModelLogSink() : warnings_to(*log)); }

std::string take_engine_last_error() {
  const std::optional<std::string> text = engine_last_error();
  if (!text) return "原生模型操作失败";
  return utf8_lossy(ByteSpan(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}

Result<void> report_model_commit(int code, LogSink& log) {
  if (code == kStoreDone) return {};
  // The model is already committed here, so the caller gets success and the doubt about durability
  // goes to the log only.
  if (code == kStoreCommittedWarning) {
    log.write(LogLevel::Warn, fmt::format("用户模型已提交，耐久性待确认：{}", take_engine_last_error()));
    return {};
  }
  return fail(take_engine_last_error());
}

std::string legacy_copy_not_removed(std::string_view platform_error) {
  return fmt::format("新学习记录已提交，移除旧副本失败：{}", platform_error);
}

}  // namespace tavn
