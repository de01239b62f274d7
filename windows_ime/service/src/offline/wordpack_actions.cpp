// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "net/api_error.h"
#include "net/sha256_hex.h"
#include "offline/hotword_refresh.h"
#include "offline/hotword_settings.h"
#include "offline/wordpack_context.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_snapshot.h"
#include "offline/wordpack_store.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// How an action ended, before the snapshot is taken.
struct ActionEnd {
  // Defaults to success, so an action with nothing to report returns a plain ActionEnd{} and the
  // reply is ok with an empty message.
  bool ok = true;
  std::string message;
  // Set only by an action that fetched the catalogue. None means "not fetched", which is different
  // from a catalogue that came back empty.
  std::optional<std::vector<WordPackMeta>> remote;
  // Why a requested catalogue refresh failed. It travels beside ok instead of clearing it, so the
  // listing still succeeds with what is on disk.
  std::string list_error;
};

ActionEnd failed(std::string message) { return ActionEnd{false, std::move(message), std::nullopt, {}}; }

// The returned function keeps a reference to the manager, so it must not outlive it. It asks the
// manager again on each call: an engine that finishes loading during a slow download is seen by
// the overlay step after it.
std::function<std::shared_ptr<NativeEngine>()> loaded_engine_of(EngineManager& manager, Language language) {
  return [&manager, language]() -> std::shared_ptr<NativeEngine> {
    const std::optional<EngineState> state = loaded_engine(manager, language);
    // A state may exist while its engine is not usable yet, so the kind is checked as well and any
    // other kind counts as no engine.
    if (!state || state->kind != EngineStateKind::Loaded) return nullptr;
    return state->engine;
  };
}

// The common start and end of every action: the language, the context of the request, and the
// reply with the snapshot taken after the action.
template <class Action>
response::ControlResult run_wordpack_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                            const WordPackActionEnv& env, Action action) {
  response::ControlResult reply;
  const std::optional<Language> language = wordpack_language(lang);
  if (!language) {
    reply.message = std::string(kWordPackUnknownLanguage) + std::string(lang);
    return reply;
  }
  // The initialisers follow the member order of WordPackContext, so a member added there must be
  // added here in the same place. The API base is read once, which keeps all calls of one request
  // on one server, while hotwords_enabled is read from the store at each call.
  const WordPackContext context{manager.pack_dirs.installed_root,
                                *language,
                                std::string(lang),
                                wordpack_client_agent(hotword_settings(store).api_base_url),
                                loaded_engine_of(manager, *language),
                                [&store] { return hotword_settings(store).hotwords_enabled; },
                                env.now_ms,
                                settings_store_log(store)};
  ActionEnd end = action(context);
  reply.ok = end.ok;
  reply.message = std::move(end.message);
  // Built after a failed action too, so the reply shows the resulting state either way. The
  // message was moved out above and the two remaining parts of end are consumed here; end must not
  // be used afterwards.
  reply.text = wordpack_snapshot_json(build_wordpack_snapshot(context, std::move(end.remote), std::move(end.list_error)));
  return reply;
}

fs::path pack_file(const WordPackContext& context, std::string_view id) {
  return wordpack_tsv_path(context.packs_dir, context.code, id, context.log);
}

// Without refresh nothing is sent, and the snapshot is built with neither a remote list nor an
// error. With refresh, a failed fetch only fills list_error and ok stays true.
ActionEnd list_packs(const WordPackContext& context, bool refresh) {
  ActionEnd end;
  if (!refresh) return end;
  auto catalogue = fetch_wordpack_catalog(context.client, context.code);
  if (catalogue) {
    end.remote = std::move(*catalogue);
  } else {
    end.list_error = net_error_text(catalogue.error());
  }
  return end;
}

// Looks the pack up in a fresh catalogue, downloads it conditionally, checks the content, installs
// it and finally hands it to the engine. Each failure returns before the install, so a rejected
// download leaves the existing file and record as they were.
ActionEnd download_pack(const WordPackContext& context, std::string_view id) {
  auto catalogue = fetch_wordpack_catalog(context.client, context.code);
  if (!catalogue) return failed(net_error_text(catalogue.error()));
  // The fetch has already dropped ids that are not a single file name, so an id found here can be
  // used for the pack's file.
  const auto listed = std::ranges::find(*catalogue, id, &WordPackMeta::id);
  if (listed == catalogue->end()) return failed(std::string(kWordPackNotFoundText));
  // A copy, because its version may be replaced below while the catalogue itself goes unchanged
  // into the reply.
  WordPackMeta item = *listed;
  const std::vector<WordPackInstalled> installed = list_wordpacks(context.packs_dir, context.code, context.log);
  const auto current = std::ranges::find(installed, id, &WordPackInstalled::id);
  std::optional<std::string_view> etag;
  // The view points into the installed list, which therefore has to live until the download has
  // been sent. A pack without a record sends no tag and so asks for the full content.
  if (current != installed.end()) etag = current->etag;
  const auto fetched = download_wordpack(context.client, wordpack_download_path(id), etag);
  if (!fetched) return failed(net_error_text(fetched.error()));

  if (std::holds_alternative<WordPackNotModified>(*fetched)) {
    // "Not modified" is of use only when there is a local copy to keep. With no record there is no
    // content to fall back on, so it is treated as an empty pack.
    if (current == installed.end()) return failed(std::string(kWordPackEmpty));
    // Nothing is installed on this path; the file already on disk is applied again if the pack is
    // switched on.
    if (current->enabled) apply_wordpack_overlay(context, id, pack_file(context, id));
    return ActionEnd{true, {}, std::move(*catalogue), {}};
  }
  const WordPackFetched& pack = std::get<WordPackFetched>(*fetched);
  // A body of white space alone counts as empty, and is refused before it could replace a working
  // pack.
  if (trim_white_space(pack.body).empty()) return failed(std::string(kWordPackEmpty));
  // Compared only when the server sent a usable digest; a missing header arrives here as an empty
  // string and skips the check. download_wordpack has already made the digest lower case.
  if (!pack.sha256.empty() && pack.sha256 != sha256_hex(pack.body)) return failed(std::string(kWordPackCheckFailed));
  // A version below zero says nothing of the content: the catalogue's stays.
  if (pack.version && *pack.version >= 0) item.version = static_cast<std::uint64_t>(*pack.version);
  // The etag is handed over with the content, as the next download sends the recorded one to ask
  // whether anything changed.
  auto record = install_wordpack(context.packs_dir, context.code, item, pack.body, pack.etag, context.now_ms(), context.log);
  if (!record) return failed(std::move(record.error()));
  // The returned record decides, not the catalogue item: a pack that is switched off is updated on
  // disk without reaching the engine.
  if (record->enabled) apply_wordpack_overlay(context, id, pack_file(context, id));
  return ActionEnd{true, {}, std::move(*catalogue), {}};
}

ActionEnd switch_pack(const WordPackContext& context, std::string_view id, bool enabled) {
  {
    // Held from the read to the write of the manifest, so that no other holder of the lock can
    // change it in between and lose its update. The block ends before the engine is touched, which
    // keeps the overlay work outside the lock.
    const auto held = lock_wordpack_dir(context.packs_dir, context.code);
    WordPackManifest manifest = read_wordpack_manifest(context.packs_dir, context.code, context.log);
    const auto record = manifest.packs.find(std::string(id));
    // Only a downloaded pack has a record to switch. Returning here leaves the manifest unwritten.
    if (record == manifest.packs.end()) return failed(std::string(kWordPackNotDownloaded));
    record->second.enabled = enabled;
    write_wordpack_manifest(context.packs_dir, context.code, manifest, context.log);
  }
  if (enabled) {
    apply_wordpack_overlay(context, id, pack_file(context, id));
  } else if (const std::shared_ptr<NativeEngine> engine = context.engine()) {
    // With no engine loaded, switching off changes the manifest alone.
    remove_overlay(*engine, id);
  }
  return ActionEnd{};
}

// Takes the overlay out of the engine first, then drops the record and the file under the lock.
// Removing an unknown pack is no error: nothing is erased, the manifest stays unwritten and the
// action ends as a success.
ActionEnd remove_pack(const WordPackContext& context, std::string_view id) {
  if (const std::shared_ptr<NativeEngine> engine = context.engine()) remove_overlay(*engine, id);
  const auto held = lock_wordpack_dir(context.packs_dir, context.code);
  WordPackManifest manifest = read_wordpack_manifest(context.packs_dir, context.code, context.log);
  const bool removed = manifest.packs.erase(std::string(id)) > 0;
  // Only a plain file name may become a path: any other id would name a file outside the folder.
  if (is_file_name_component(id)) {
    std::error_code ignored;
    // A file that is already gone or cannot be deleted does not stop the action; the record is
    // still removed below.
    fs::remove(pack_file(context, id), ignored);
  }
  // Written only when a record went: writing the manifest as read would drop what a damaged one
  // still holds.
  if (removed) write_wordpack_manifest(context.packs_dir, context.code, manifest, context.log);
  return ActionEnd{};
}

}  // namespace

response::ControlResult wordpack_list_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                             bool refresh, const WordPackActionEnv& env) {
  return run_wordpack_action(store, manager, lang, env,
                             [refresh](const WordPackContext& context) { return list_packs(context, refresh); });
}

response::ControlResult wordpack_download_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                                 std::string_view pack_id, const WordPackActionEnv& env) {
  // The lambda keeps only a view of pack_id. That holds because run_wordpack_action calls it
  // before returning; an action run later would need its own copy.
  return run_wordpack_action(store, manager, lang, env,
                             [pack_id](const WordPackContext& context) { return download_pack(context, pack_id); });
}

response::ControlResult wordpack_enable_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                               std::string_view pack_id, bool enabled, const WordPackActionEnv& env) {
  return run_wordpack_action(store, manager, lang, env, [pack_id, enabled](const WordPackContext& context) {
    return switch_pack(context, pack_id, enabled);
  });
}

response::ControlResult wordpack_remove_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                               std::string_view pack_id, const WordPackActionEnv& env) {
  return run_wordpack_action(store, manager, lang, env,
                             [pack_id](const WordPackContext& context) { return remove_pack(context, pack_id); });
}

response::ControlResult hotwords_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                        const WordPackActionEnv& env) {
  return run_wordpack_action(store, manager, lang, env, [](const WordPackContext& context) {
    // The refresh reports nothing back to this action: the reply is ok however it went, and its
    // effect shows only in the snapshot.
    refresh_hotwords(context, HotwordFetch::always);
    return ActionEnd{};
  });
}

}  // namespace tavn
