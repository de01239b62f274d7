// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_snapshot.h"

#include <utility>

#include "offline/compact_json.h"
#include "offline/wordpack_context.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_store.h"

namespace tavn {
namespace {

// Gathers a language's word-pack state from the store and the engine, then writes it as one JSON
// object. The member helpers leave a comma after each value, so an object is closed by overwriting
// the last comma with its brace. Lists and the hot-word state end without one, so the code after
// them adds it.
void append_meta(std::string& out, const WordPackMeta& item) {
  out.push_back('{');
  append_text_member(out, "id", item.id);
  append_text_member(out, "lang", item.lang);
  append_text_member(out, "name", item.name);
  append_text_member(out, "category", item.category);
  append_text_member(out, "description", item.description);
  append_number_member(out, "version", item.version);
  append_number_member(out, "entry_count", item.entry_count);
  append_text_member(out, "sha256", item.sha256);
  append_number_member(out, "size", item.size);
  out.back() = '}';
}

template <class T, class Append>
void append_list(std::string& out, const std::vector<T>& items, Append append) {
  out.push_back('[');
  for (const T& item : items) {
    append(out, item);
    out.push_back(',');
  }
  // Two items leave "[{...},{...}," and lose the last comma; an empty list still ends in "[" and
  // becomes "[]".
  if (out.back() == ',') out.pop_back();
  out.push_back(']');
}

}  // namespace

WordPackSnapshot build_wordpack_snapshot(const WordPackContext& context, std::optional<std::vector<WordPackMeta>> remote,
                                         std::string list_error) {
  WordPackSnapshot snapshot;
  snapshot.lang = context.code;
  snapshot.remote = std::move(remote);
  snapshot.list_error = std::move(list_error);
  // This call takes the folder lock itself and may rewrite the manifest, so the caller must not
  // hold that lock.
  snapshot.installed = list_wordpacks(context.packs_dir, context.code, context.log);
  snapshot.hotwords = read_hotword_state(context.packs_dir, context.code, context.log);
  snapshot.hotwords_enabled = context.hotwords_enabled();
  snapshot.overlay_count = overlay_entry_count(context);
  return snapshot;
}

std::string wordpack_snapshot_json(const WordPackSnapshot& snapshot) {
  std::string out = "{";
  append_text_member(out, "lang", snapshot.lang);
  append_json_key(out, "remote");
  // No catalogue is null, while a fetched but empty one is [].
  if (snapshot.remote) {
    append_list(out, *snapshot.remote, append_meta);
  } else {
    out += "null";
  }
  out.push_back(',');
  append_text_member(out, "list_error", snapshot.list_error);
  append_json_key(out, "installed");
  append_list(out, snapshot.installed, append_wordpack_installed);
  out += ",";
  append_json_key(out, "hotwords");
  if (snapshot.hotwords) {
    append_wordpack_hot_state(out, *snapshot.hotwords);
  } else {
    out += "null";
  }
  // The literal brings its own commas on both sides, as neither null nor the state before it ends
  // in one.
  out += snapshot.hotwords_enabled ? ",\"hotwords_enabled\":true," : ",\"hotwords_enabled\":false,";
  append_number_member(out, "overlay_count", snapshot.overlay_count);
  out.back() = '}';
  return out;
}

}  // namespace tavn
