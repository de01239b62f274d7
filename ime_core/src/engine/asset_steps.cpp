#include "ime_core/engine/asset_steps.h"

#include "ime_core/engine/prediction_order.h"

namespace tavn {
namespace {

// Runs read(engine, text) on the file's text when it is present.
template <class Read>
Result<void> with_asset_text(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path, Read&& read) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  if (const auto text = read_asset_text(path)) read(**writable, *text);
  return {};
}

}  // namespace

Result<void> load_suffix_raw(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_suffix_raw(e.lexicon, text, e.assets.suffix_raw_values);
  });
}

Result<void> load_block_list(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) { read_block_list(text, e.assets.block); });
}

Result<void> load_keymap_alternatives(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_keymap_alternatives(text, e.assets.keymap_alternatives);
  });
}

Result<void> load_suffix_table(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { e.assets.suffix = read_suffix_table(text); });
}

Result<void> load_suffix_chains(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    read_suffix_chains(text, e.assets.suffix.info, e.assets.suffix_chains);
  });
}

Result<void> load_merge_map(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { read_merge_map(text, e.assets.merge_map); });
}

Result<void> load_s2t_tables(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    auto tables = read_s2t_tables(text);
    if (tables && e.chinese) e.chinese->s2t = std::move(*tables);
  });
}

std::shared_ptr<const Gb2010Table> load_gb2010_table(const Engine& engine, const std::filesystem::path& path) {
  if (engine.lexicon.language != "mvf") return nullptr;
  const auto text = read_asset_text(path);
  if (!text) return nullptr;
  return std::make_shared<const Gb2010Table>(read_gb2010_rows(*text));
}

Result<void> load_segmentation_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (!e.chinese || e.lexicon.version != 5) return {};
  auto model = read_segmentation_asset(e.lexicon, path);
  if (!model) return fail(model.error());
  e.segmentation = std::move(*model);
  if (e.prediction_order.empty()) e.prediction_order = build_prediction_order(e.lexicon);
  return {};
}

Result<void> load_stem_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path,
                         [](Engine& e, std::string_view text) { e.stem_bigram_table = build_stem_bigram_table(text); });
}

Result<void> load_num_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path) {
  return with_asset_text(engine, path, [](Engine& e, std::string_view text) {
    e.number_bigrams = read_number_bigrams(e.lexicon, text);
  });
}

}  // namespace tavn
