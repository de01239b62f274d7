// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/chinese_input.h"

#include <fmt/format.h>

#include "engine_mgr/process_counter.h"

#include <atomic>
#include <vector>

#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

// Decides whether a handle's assets still belong to the folder now at its path, and runs key
// previews only while they do. The test compares a fresh reading of the folder's identity with the
// one stored in the handle, and an open scope lets a thread reuse its first answer. The assets
// pointer is read and reset under assets_mutex, while the generation counter is shared by the
// whole process.
std::atomic<std::uint64_t> g_input_generation{1};

struct IdentitySeen {
  const ChineseInputHandle* handle = nullptr;
  std::uint64_t input_generation = 0;
  bool unchanged = false;
};

// The answers of the pack identity scope open on this thread; none outside one.
struct IdentityScopeState {
  int depth = 0;
  std::vector<IdentitySeen> seen;
};

thread_local IdentityScopeState t_identity_scope;

// An answer is matched by address and generation together, so a handle allocated where an earlier
// one stood does not get the old answer. An unreadable folder counts as changed, and within a
// scope that answer is kept too.
bool identity_unchanged(const ChineseInputHandle& handle) {
  IdentityScopeState& scope = t_identity_scope;
  if (scope.depth > 0) {
    for (const IdentitySeen& seen : scope.seen) {
      if (seen.handle == &handle && seen.input_generation == handle.input_generation) return seen.unchanged;
    }
  }
  auto now = file_identity(handle.pack_dir);
  const bool unchanged = now && *now == handle.identity;
  if (scope.depth > 0) scope.seen.push_back(IdentitySeen{&handle, handle.input_generation, unchanged});
  return unchanged;
}

}  // namespace

std::atomic<std::uint64_t>& input_generation_counter() { return g_input_generation; }

PackIdentityScope::PackIdentityScope() { ++t_identity_scope.depth; }

PackIdentityScope::~PackIdentityScope() {
  // Scopes nest: with two open, the inner exit leaves depth 1 and the answers stay for the outer
  // one.
  if (--t_identity_scope.depth == 0) t_identity_scope.seen.clear();
}

std::optional<std::uint64_t> next_input_generation() { return take_next_value(g_input_generation); }

Result<FileIdentity> file_identity(const std::filesystem::path& path) {
  auto identity = read_file_identity(path);
  if (identity) return *identity;
  if (!identity.error().opened) return fail(fmt::format("打开词包代次失败：{}", identity.error().os_text));
  return fail(fmt::format("读取词包代次失败：{}", identity.error().os_text));
}

void release_input_assets(ChineseInputHandle& handle) {
  std::lock_guard guard(handle.assets_mutex);
  handle.assets.reset();
}

bool input_generation_current(const ChineseInputHandle& handle) {
  {
    std::lock_guard guard(handle.assets_mutex);
    if (!handle.assets) return false;
  }
  return identity_unchanged(handle);
}

Result<std::string> chinese_preview_json(const ChineseInputHandle& handle, const std::string& keys,
                                         FuzzyMask fuzzy_mask, bool typo_correction) {
  // Held through the preview, so release_input_assets waits instead of freeing assets in use.
  std::lock_guard guard(handle.assets_mutex);
  if (!handle.assets || !identity_unchanged(handle)) return fail(std::string(kInputGenerationChanged));
  char* json = chinese_input_preview(handle.assets.get(), keys.c_str(), 0, fuzzy_mask, typo_correction ? 1 : 0);
  if (json == nullptr) return fail(take_engine_last_error());
  // Copied before the call surface's string is freed.
  std::string text(json);
  free_extern_string(json);
  return text;
}

}  // namespace tavn
