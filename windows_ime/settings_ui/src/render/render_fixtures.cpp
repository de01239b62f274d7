// SPDX-License-Identifier: Apache-2.0
#include "render/render_fixtures.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "offline/compact_json.h"

namespace tavn::settings_render {
namespace {

// Writes a constant set of word packs as a JSON reply and reads it back with the reader used for
// the service's replies, so the sample takes the same path as real data. The writing helpers share
// one convention: every member ends with a comma, and the code that closes an object overwrites
// that last comma with the brace.
struct SamplePack {
  std::string_view id;
  std::string_view name;
  std::string_view category;
  std::uint64_t entry_count;
  std::uint64_t version;
};

struct SampleInstalledPack {
  SamplePack pack;
  bool enabled;
};

constexpr SamplePack kCatalogue[] = {
    {"daily", "日常用语", "生活", 30, 1},
    {"proverbs", "蒙古文谚语", "文学", 5972, 2},
    {"phrases", "常用词组", "生活", 32450, 1},
};

// Each entry carries its own count and version, apart from the catalogue's: "proverbs" is
// installed at version 1 with 5970 entries while version 2 with 5972 is offered, "phrases" is the
// same in both, and "older" has no catalogue entry.
constexpr SampleInstalledPack kInstalled[] = {
    {{"proverbs", "蒙古文谚语", "文学", 5970, 1}, true},
    {{"phrases", "常用词组", "生活", 32450, 1}, false},
    {{"older", "已下载词包", "生活", 12, 1}, true},
};

// The members of a pack, each followed by its comma.
void append_pack_members(std::string& out, const SamplePack& pack) {
  append_text_member(out, "id", pack.id);
  append_text_member(out, "name", pack.name);
  append_text_member(out, "category", pack.category);
  append_number_member(out, "entry_count", pack.entry_count);
  append_number_member(out, "version", pack.version);
}

// append_members must write at least one member and end with a comma, because the last character
// it leaves is replaced by the closing brace.
template <class Item, class AppendMembers>
void append_list(std::string& out, std::string_view key, std::span<const Item> items, AppendMembers append_members) {
  append_json_key(out, key);
  out.push_back('[');
  for (const Item& item : items) {
    out.push_back('{');
    append_members(out, item);
    out.back() = '}';
    out.push_back(',');
  }
  // Drops the comma after the last item; for an empty list the last character is '[' and stays.
  if (out.back() == ',') out.pop_back();
  out += "],";
}

}  // namespace

std::string render_fixtures_json() {
  std::string out = "{";
  append_text_member(out, "lang", "mvf");
  append_list(out, "remote", std::span<const SamplePack>(kCatalogue), append_pack_members);
  append_list(out, "installed", std::span<const SampleInstalledPack>(kInstalled),
              [](std::string& into, const SampleInstalledPack& installed) {
                append_pack_members(into, installed.pack);
                append_json_key(into, "enabled");
                into += installed.enabled ? "true," : "false,";
              });
  append_json_key(out, "hotwords");
  out.push_back('{');
  append_text_member(out, "etag", "");
  append_number_member(out, "refreshed_at", std::uint64_t{0});
  append_number_member(out, "entry_count", std::uint64_t{0});
  out.back() = '}';
  // Starts with its own comma, as the one before was turned into the brace closing hotwords.
  out += ",\"hotwords_enabled\":true,";
  append_number_member(out, "overlay_count", std::uint64_t{0});
  out.back() = '}';
  return out;
}

std::expected<settings_control::Snapshot, std::string> parse_render_fixtures() {
  return settings_control::read_wordpack_snapshot(render_fixtures_json());
}

}  // namespace tavn::settings_render
