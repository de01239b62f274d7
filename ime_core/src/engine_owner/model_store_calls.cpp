// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/model_store_calls.h"

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "ime_core/engine/model_creation.h"
#include "ime_core/engine/model_ops.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/model_publication/model_publication.h"
#include "ime_core/user_model/model_import.h"
#include "ime_core/user_model/model_reader.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "model_store_log.h"

namespace tavn {

struct ModelFileStore {
  InstallationIdentity identity;
  // Language, path, flags and block lists only: every call reads the file anew under its lease.
  std::shared_ptr<const UserModel> model;
};

namespace {

// The answer of a call: its code, and the text for the last-error slot (none leaves it alone).
struct CallResult {
  int code = kStoreDone;
  std::optional<std::string> text;
};

CallResult failed(std::string_view operation, std::string_view error) {
  return {kStoreFailed, fmt::format("model file store {}: {}", operation, error)};
}
CallResult failed(std::string_view operation, const ModelError& error) { return failed(operation, error.message); }

// A text argument as a view, or the argument error that refuses it.
ModelResult<std::string_view> text_argument(const char* text) {
  auto view = extern_text_argument(text);
  if (!view) return invalid_input(std::move(view.error()));
  return *view;
}

ModelResult<std::string_view> required_text_argument(const char* text) {
  auto view = text_argument(text);
  if (view && view->empty()) return invalid_input("empty required string");
  return view;
}

bool empty_output_slot(char** out) { return out != nullptr && *out == nullptr; }

ModelResult<void> refuse_nul(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return invalid_data("model snapshot contains NUL");
  return {};
}

// Runs a call with no exception crossing out of it, and leaves its text in the last-error slot.
template <class Call>
int answer(std::string_view operation, Call&& call) noexcept {
  CallResult result{kStoreFailed, std::nullopt};
  try {
    try {
      result = call();
    } catch (const std::bad_alloc&) {
      result = failed(operation, "out of memory");
    } catch (const std::exception& error) {
      result = failed(operation, error.what());
    } catch (...) {
      result = failed(operation, "unexpected failure");
    }
    if (result.text) set_engine_last_error(std::move(*result.text));
  } catch (...) {
    // No room left even for the text: the code still says what happened.
  }
  return result.code;
}

// Stages the changed model, publishes it under the lease and commits it. The lease is released on
// every path, and a staged file never outlives the call. `committed_text` receives the copy handed
// out on success; it is made before the commit, so a failure to make it changes nothing on disk.
CallResult publish_model(std::string_view operation, WriterLease lease, std::shared_ptr<const UserModel> model,
                         TransactionPurpose purpose, char** committed_text) {
  auto prepared = commit_model_text(std::move(model), purpose);
  if (!prepared) {
    release_writer_lease(std::move(lease));
    return failed(operation, prepared.error());
  }
  std::unique_ptr<char, decltype(&free_extern_string)> copy(nullptr, free_extern_string);
  if (committed_text != nullptr) {
    if (auto clean = refuse_nul(prepared->text); !clean) {
      release_model_transaction(std::move(*prepared), std::move(lease));
      return failed(operation, clean.error());
    }
    copy.reset(make_extern_string(prepared->text));
  }
  auto published = check_model_publication(std::move(lease), std::move(*prepared), purpose);
  if (!published) return failed(operation, published.error());
  std::shared_ptr<const UserModel> slot = published->lease.model;
  auto committed = store_commit_target(std::move(*published), slot);
  if (!committed) return failed(operation, rollback_publication(std::move(committed.error())));
  const StoreCommitReport report = store_commit_message(finish_store_commit(std::move(*committed)));
  if (report.code == kStoreFailed) return {kStoreFailed, report.text};
  if (committed_text != nullptr) *committed_text = copy.release();
  if (report.code == kStoreDone) return {kStoreDone, std::nullopt};
  return {report.code, report.text};
}

ModelResult<std::shared_ptr<const UserModel>> template_model(std::string_view language, std::string_view model_path,
                                                             std::string_view block_list_path, bool incognito,
                                                             bool option) {
  std::optional<std::filesystem::path> block_list;
  if (!block_list_path.empty()) block_list.emplace(block_list_path);
  std::shared_ptr<UserModel> model = create_user_model(language, block_list, false, option);
  model->incognito = incognito;
  // Made absolute now, without resolving links: the lease resolves it each time it is acquired.
  std::error_code error;
  std::filesystem::path destination = std::filesystem::absolute(std::filesystem::path(model_path), error);
  if (error) return platform_error(error.message());
  model->attachment = ModelAttachment{std::move(destination), 0};
  return model;
}

}  // namespace

ModelResult<WriterLease> acquire_store_lease(const ModelFileStore& store, TransactionPurpose purpose) {
  return acquire_writer_ownership(store.identity, store.model, purpose, std::nullopt, model_store_log());
}

ModelFileStore* open_model_file_store(const char* language, const char* model_path, const char* identity_path,
                                      const char* block_list_path, std::uint8_t incognito, std::uint8_t option) {
  ModelFileStore* opened = nullptr;
  answer("open", [&]() -> CallResult {
    auto language_text = required_text_argument(language);
    if (!language_text) return failed("open", language_text.error());
    auto model_text = required_text_argument(model_path);
    if (!model_text) return failed("open", model_text.error());
    auto identity_text = required_text_argument(identity_path);
    if (!identity_text) return failed("open", identity_text.error());
    std::string_view block_list;
    if (block_list_path != nullptr) {
      auto block_text = text_argument(block_list_path);
      if (!block_text) return failed("open", block_text.error());
      block_list = *block_text;
    }
    auto model = template_model(*language_text, *model_text, block_list, incognito != 0, option != 0);
    if (!model) return failed("open", model.error());
    auto identity = open_installation_identity(std::filesystem::path(*identity_text), model_store_log());
    if (!identity) return failed("open", identity.error());
    opened = new ModelFileStore{std::move(*identity), std::move(*model)};
    return {};
  });
  return opened;
}

void free_model_store(ModelFileStore* store) { delete store; }

int model_store_import(ModelFileStore* store, const char* text, std::uint8_t merge) {
  constexpr std::string_view kOperation = "import";
  return answer(kOperation, [&]() -> CallResult {
    if (store == nullptr) return failed(kOperation, "null model file store");
    auto model_text = text_argument(text);
    if (!model_text) return failed(kOperation, model_text.error());
    auto lease = acquire_store_lease(*store, TransactionPurpose::Import);
    if (!lease) return failed(kOperation, lease.error());
    auto imported = import_user_model_json(lease->model, *model_text, merge != 0);
    if (!imported) {
      release_writer_lease(std::move(*lease));
      return failed(kOperation, imported.error());
    }
    return publish_model(kOperation, std::move(*lease), std::move(*imported), TransactionPurpose::Import, nullptr);
  });
}

int model_store_conditional_import(ModelFileStore* store, const char* text, char** out) {
  constexpr std::string_view kOperation = "conditional import";
  return answer(kOperation, [&]() -> CallResult {
    if (!empty_output_slot(out)) return failed(kOperation, "output must point to an empty string slot");
    if (store == nullptr) return failed(kOperation, "null model file store");
    auto model_text = text_argument(text);
    if (!model_text) return failed(kOperation, model_text.error());
    auto lease = acquire_store_lease(*store, TransactionPurpose::Import);
    if (!lease) return failed(kOperation, lease.error());
    if (lease->image) {
      // A model is there already: the text is only checked, so a caller learns it was unusable.
      auto parsed = parse_user_model(*lease->model, *model_text);
      release_writer_lease(std::move(*lease));
      if (!parsed) return failed(kOperation, parsed.error());
      return {kStoreModelExists, std::nullopt};
    }
    auto imported = import_user_model_json(lease->model, *model_text, false);
    if (!imported) {
      release_writer_lease(std::move(*lease));
      return failed(kOperation, imported.error());
    }
    return publish_model(kOperation, std::move(*lease), std::move(*imported), TransactionPurpose::Import, out);
  });
}

int model_store_reset(ModelFileStore* store) {
  constexpr std::string_view kOperation = "reset";
  return answer(kOperation, [&]() -> CallResult {
    if (store == nullptr) return failed(kOperation, "null model file store");
    auto lease = acquire_store_lease(*store, TransactionPurpose::Reset);
    if (!lease) return failed(kOperation, lease.error());
    auto cleared = reset_user_model(lease->model);
    if (!cleared) {
      release_writer_lease(std::move(*lease));
      return failed(kOperation, cleared.error());
    }
    return publish_model(kOperation, std::move(*lease), std::move(*cleared), TransactionPurpose::Reset, nullptr);
  });
}

int model_store_snapshot(ModelFileStore* store, char** out) {
  constexpr std::string_view kOperation = "snapshot";
  return answer(kOperation, [&]() -> CallResult {
    if (!empty_output_slot(out)) return failed(kOperation, "output must point to an empty string slot");
    if (store == nullptr) return failed(kOperation, "null model file store");
    auto lease = acquire_store_lease(*store, TransactionPurpose::ReadOnly);
    if (!lease) return failed(kOperation, lease.error());
    auto text = check_model_unchanged(*lease);
    release_writer_lease(std::move(*lease));
    if (!text) return failed(kOperation, text.error());
    if (!*text) return {kStoreNoModelFile, std::nullopt};
    if (auto clean = refuse_nul(**text); !clean) return failed(kOperation, clean.error());
    *out = make_extern_string(**text);
    return {};
  });
}

}  // namespace tavn
