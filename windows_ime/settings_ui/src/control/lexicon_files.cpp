// SPDX-License-Identifier: Apache-2.0
#include "control/lexicon_files.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "control/lexicon_word_list.h"
#include "data_files/read_data_file.h"
#include "engine_mgr/language_load.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/bytes.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/user_model/model_import.h"
#include "link/control_requests.h"
#include "model/filled_text.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
using settings_link::ReplyWait;

constexpr std::string_view kSaved = "msg.saved";
constexpr std::string_view kCleared = "msg.ctl.user_model_cleared";
constexpr std::string_view kReadFailed = "msg.ctl.read_failed";
constexpr std::string_view kWriteFailed = "msg.ctl.write_failed";
constexpr std::string_view kBadJson = "msg.lexicon.bad_json";
constexpr std::string_view kUnusedSuccess = "msg.done";
// Exported files are the user's own, to open and share as any document they save.
constexpr mode_t kExportedFileMode = 0644;
constexpr std::string_view kIntoTheStoresFolder = "这是个人词库的存储文件夹，未写入";

// A failure text of the key, filled with the detail.
std::unexpected<std::string> failure(const UiTables& texts, std::string_view key, std::string_view detail) {
  return std::unexpected(settings_model::ui_text_format(texts, key, {detail}));
}
std::unexpected<std::string> failure(const UiTables& texts, std::string_view key) {
  return std::unexpected(localized_text(texts, key));
}

LogSink& store_log(const LexiconPlace& place) { return *place.route.link->log; }

// A request whose outcome never changes the operation's: the service may not be running at all.
void tell_service(const LexiconPlace& place, ControlAction action) {
  (void)settings_link::send_control_with_toast(place.route.pipe, std::move(action), kUnusedSuccess, *place.route.link,
                                               ReplyWait::window_thread);
}

// Why the language's store could not be had: the step that failed and its own text.
struct StoreOpenFailure {
  enum class Step : std::uint8_t { legacy, open };
  Step step = Step::legacy;
  std::string text;
};
// The language's store with its legacy record brought in.
std::expected<ModelStoreHandle, StoreOpenFailure> open_language_store(const LexiconPlace& place, Language language) {
  if (auto migrated = migrate_legacy_user_record(place.packs_dir, language, store_log(place)); !migrated) {
    return std::unexpected(StoreOpenFailure{StoreOpenFailure::Step::legacy, std::move(migrated.error())});
  }
  auto store = user_model_dir(place.packs_dir, language_code(language), false, store_log(place));
  if (!store) return std::unexpected(StoreOpenFailure{StoreOpenFailure::Step::open, std::move(store.error())});
  return std::move(*store);
}

// The flush, legacy and open steps and the snapshot of an export, the store released again: the
// model's JSON, or none when the language has no dictionary.
std::expected<std::optional<std::string>, std::string> stored_dictionary(const LexiconPlace& place,
                                                                         const UiTables& texts, Language language) {
  tell_service(place, control_action::FlushUserModels{});
  auto store = open_language_store(place, language);
  if (!store) return failure(texts, kReadFailed, store.error().text);
  auto snapshot = export_model_snapshot(store->get());
  if (!snapshot) return failure(texts, kReadFailed, snapshot.error());
  return std::move(*snapshot);
}

// A language without a dictionary never replaces a file that holds something.
std::expected<void, std::string> refuse_file_with_content(const UiTables& texts, const fs::path& chosen) {
  std::error_code error;
  const fs::file_status status = fs::status(chosen, error);
  if (error || !fs::exists(status) || fs::is_directory(status)) return {};
  const std::uintmax_t size = fs::file_size(chosen, error);
  if (error || size == 0) return {};
  return failure(texts, kReadFailed, localized_text(texts, kBadJson));
}

// Through a temporary in the chosen folder and a rename, so a failed write leaves the file as it was.
// Not into the store's own folder, where the file could take a model's place or its lock's.
LexiconOutcome write_exported_file(const LexiconPlace& place, const UiTables& texts, const fs::path& chosen,
                                   std::string_view content) {
  std::error_code error;
  if (fs::equivalent(chosen.parent_path().empty() ? fs::path(".") : chosen.parent_path(),
                     user_model_path(place.packs_dir, "zh").parent_path(), error)) {
    return failure(texts, kWriteFailed, kIntoTheStoresFolder);
  }
  if (auto written = write_file_atomically(chosen, as_bytes(content), kExportedFileMode); !written) {
    return failure(texts, kWriteFailed, written.error());
  }
  return localized_text(texts, kSaved);
}

// The chosen file's text, or the read failure to show.
std::expected<std::string, std::string> read_dictionary_file(const UiTables& texts, const fs::path& chosen) {
  auto read = read_utf8_data_file(chosen);
  if (!read) return failure(texts, kReadFailed, read.error());
  if (!*read) return failure(texts, kReadFailed, os_error_text(ENOENT));
  return std::move(**read);
}

// Whether the store would take the text, judged by merging it into the model it holds now, under a
// lease taken for that look only: the store's one import call gives the same failure for a refused
// text and a refused write, and only the text is the file's fault.
enum class TextJudgement : std::uint8_t { usable, refused };
std::expected<TextJudgement, std::string> judge_dictionary_text(ModelFileStore& store, const std::string& text) {
  if (text.find('\0') != std::string::npos) return TextJudgement::refused;
  auto lease = acquire_store_lease(store, TransactionPurpose::ReadOnly);
  if (!lease) return std::unexpected(std::move(lease.error().message));
  const bool merged = import_user_model_json(lease->model, text, true).has_value();
  release_writer_lease(std::move(*lease));
  return merged ? TextJudgement::usable : TextJudgement::refused;
}

}  // namespace

std::string empty_dictionary_text(Language language) {
  return R"({"v":1,"lang":")" + std::string(language_code(language)) + R"(","n":0,"uni":{},"bi":{}})";
}

LexiconOutcome export_lexicon_json(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const fs::path& chosen) {
  auto dictionary = stored_dictionary(place, texts, language);
  if (!dictionary) return std::unexpected(std::move(dictionary.error()));
  if (*dictionary) return write_exported_file(place, texts, chosen, **dictionary);
  if (auto refused = refuse_file_with_content(texts, chosen); !refused) return std::unexpected(refused.error());
  return write_exported_file(place, texts, chosen, empty_dictionary_text(language));
}

LexiconOutcome import_lexicon_json(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const fs::path& chosen) {
  tell_service(place, control_action::FlushUserModels{});
  auto text = read_dictionary_file(texts, chosen);
  if (!text) return std::unexpected(std::move(text.error()));
  {
    auto store = open_language_store(place, language);
    if (!store) {
      // A store that cannot be opened is no fault of the file.
      const bool legacy = store.error().step == StoreOpenFailure::Step::legacy;
      return failure(texts, legacy ? kReadFailed : kWriteFailed, store.error().text);
    }
    auto judged = judge_dictionary_text(**store, *text);
    if (!judged) return failure(texts, kWriteFailed, judged.error());
    if (*judged == TextJudgement::refused) return failure(texts, kBadJson);
    const int code = model_store_import(store->get(), text->c_str(), 1);
    if (auto committed = report_model_commit(code, store_log(place)); !committed) {
      return failure(texts, kWriteFailed, committed.error());
    }
  }
  tell_service(place, control_action::Reload{});
  return localized_text(texts, kSaved);
}

LexiconOutcome export_lexicon_text(const LexiconPlace& place, const UiTables& texts, Language language,
                                   const fs::path& chosen) {
  auto dictionary = stored_dictionary(place, texts, language);
  if (!dictionary) return std::unexpected(std::move(dictionary.error()));
  if (!*dictionary) {
    if (auto refused = refuse_file_with_content(texts, chosen); !refused) return std::unexpected(refused.error());
    return write_exported_file(place, texts, chosen, kWordListHeader);
  }
  auto list = readable_word_list(**dictionary);
  if (!list) {
    if (list.error().kind == WordListFault::Kind::unreadable) return failure(texts, kReadFailed, list.error().detail);
    return failure(texts, kBadJson);
  }
  return write_exported_file(place, texts, chosen, *list);
}

LexiconOutcome clear_lexicon(const LexiconPlace& place, const UiTables& texts, Language language) {
  const std::string code(language_code(language));
  if (settings_link::send_control_with_toast(place.route.pipe, control_action::ClearUserModel{code}, kCleared,
                                             *place.route.link, ReplyWait::window_thread)) {
    return localized_text(texts, kCleared);
  }
  {
    auto store = open_language_store(place, language);
    if (!store) return failure(texts, kWriteFailed, store.error().text);
    if (auto reset = report_model_commit(model_store_reset(store->get()), store_log(place)); !reset) {
      return failure(texts, kWriteFailed, reset.error());
    }
  }
  tell_service(place, control_action::Reload{});
  return localized_text(texts, kCleared);
}

}  // namespace tavn::settings_control
