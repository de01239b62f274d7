// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/realtime_query.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>

#include "ime_core/base/utf8.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/zh_input_assets/input_assets_install.h"

namespace tavn {

// The result views either context or kept, so both must outlive it. Nothing is copied when every
// text is valid; otherwise the valid ones are appended to kept, which must come in empty. A bad
// text between "a" and "b" leaves "a", "b".
std::span<const std::string> well_formed_context(const std::vector<std::string>& context,
                                                 std::vector<std::string>& kept) {
  if (std::ranges::all_of(context, [](const std::string& text) { return is_valid_utf8(text); })) return context;
  std::ranges::copy_if(context, std::back_inserter(kept), [](const std::string& text) { return is_valid_utf8(text); });
  return kept;
}

Result<void> cancelled_status(const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  return {};
}

// Correction needs both options. The key parse and the preview refinement both ask here, so they
// read the same keys under the same setting.
ParseMode realtime_parse_mode(const EngineHandle& view) {
  return view.options[0] && view.options[1] ? ParseMode::all : ParseMode::off;
}

// The product still has a preview of the keys, made without segments, but no candidates.
Result<RealtimeProduct> empty_realtime_product(std::string_view keys, const CancelFlag* cancel) {
  auto preview = check_input_progress(keys, std::span<const InputSegment>(), cancel);
  if (!preview) return fail(std::move(preview.error()));
  RealtimeProduct product;
  product.preview = std::move(*preview);
  return product;
}

// Has three outcomes: a parse, an empty optional when there is no Chinese engine or the text is
// not keys, and an error for other failures. It serves the first parse of the whole keys as well
// as the later cuts.
Result<std::optional<KeyParse>> reparse_prefix(const EngineHandle& view, std::string_view keys,
                                               ChineseInputLayout layout, std::uint32_t fuzzy_mask,
                                               const CancelFlag* cancel) {
  if (!view.engine || !view.engine->chinese) return std::optional<KeyParse>();
  auto assets = install_chinese_input_assets(*view.engine, cancel);
  if (!assets) return fail(std::move(assets.error()));
  KeyParseRequest request;
  request.layout = layout;
  request.fuzzy_mask = fuzzy_mask;
  // Worked out from the keys given, as a shorter prefix can differ from the whole string.
  request.several_keys = has_several_keys(keys);
  request.correction = realtime_parse_mode(view);
  request.cancel = cancel;
  auto parse = parse_chinese_keys(*(*assets)->inventory, keys, request);
  if (parse) return std::optional<KeyParse>(std::move(*parse));
  if (parse.error() == KeyParseFailure::not_keys) return std::optional<KeyParse>();
  return fail(std::string(key_parse_failure_text(parse.error())));
}

// Turns an index that counts keys alone into a position that also counts separators, which must be
// in ascending order. With separators at 2 and 3, key 1 stays at 1, while key 2 moves to 3 and
// then to 4.
std::size_t key_index_position(const KeyParse& parse, std::size_t k) {
  std::size_t position = k;
  for (const std::uint16_t separator : parse.separator_positions()) {
    if (separator > position) break;
    ++position;
  }
  return position;
}

Result<RealtimeStart> start_realtime_query(const EngineHandle& view, const RealtimeQuery& query,
                                           const RealtimeQueryOptions& options) {
  const CancelFlag* cancel = options.cancel;
  if (auto status = cancelled_status(cancel); !status) return fail(status.error());
  // gather_leads adds one to this number, and the largest value would wrap to zero.
  if (query.desired_count == std::numeric_limits<std::uint64_t>::max())
    return fail("invalid request: candidate demand overflow");

  const auto empty = [&]() -> Result<RealtimeStart> {
    auto product = empty_realtime_product(query.keys, cancel);
    if (!product) return fail(std::move(product.error()));
    return RealtimeStart(std::move(*product));
  };
  if (!view.engine || !view.engine->chinese || query.keys.empty()) return empty();
  if (auto status = cancelled_status(cancel); !status) return fail(status.error());

  auto parsed = reparse_prefix(view, query.keys, query.layout, query.fuzzy_mask, cancel);
  if (!parsed) return fail(std::move(parsed.error()));
  if (!*parsed) return empty();
  RealtimeFrame frame;
  frame.primary = std::move(**parsed);
  KeyParse& parse = frame.primary;
  // Separators alone are still input and go on; only a parse with neither keys nor separators ends
  // here.
  if (parse.key_count() == 0 && parse.separator_positions().empty()) return empty();

  if (options.strict) {
    // Pruning changes the parse in place, so it has to run before the lattice is built from it.
    const PruneOutcome pruned = prune_to_complete_paths(parse, cancel);
    if (pruned == PruneOutcome::cancelled) return fail("cancelled");
    if (pruned == PruneOutcome::no_complete_path) return empty();
  }

  // A query that explains itself counts its own work, so it builds every row afresh.
  const LatticeMemoUse memo{options.composition != nullptr ? &options.composition->lattice : nullptr, !query.explain};
  auto lattice = build_lattice_parallel(view, parse, query.layout, cancel, memo);
  if (!lattice) return fail(std::move(lattice.error()));
  frame.lattice = std::move(*lattice);

  const AcceptedPosition accepted = longest_accepted_position(frame.lattice.span_rows, parse, cancel);
  if (accepted.cancelled) return fail("cancelled");
  frame.accepted_end = accepted.position;
  // A strict query accepts no shorter prefix, so it ends empty here instead of being cut back
  // later.
  if (options.strict && frame.accepted_end != parse.position_count()) return empty();

  // Declared outside the call because the span passed to it may view these strings.
  std::vector<std::string> kept_context;
  auto evidence = personal_evidence_query(view, well_formed_context(query.context, kept_context), cancel);
  if (!evidence) return fail(std::move(evidence.error()));
  frame.evidence = std::move(*evidence);

  if (query.lm_limit != 0 && parse.key_count() > 0) {
    // exact has one entry for each key, so the index found must be converted to a position. With
    // exact 1, 1, 0 and a separator at 2, key 2 gives position 3.
    const auto first = std::find(parse.exact.begin(), parse.exact.end(), std::uint8_t{0});
    if (first != parse.exact.end())
      frame.first_non_exact = key_index_position(parse, static_cast<std::size_t>(first - parse.exact.begin()));
  }
  return RealtimeStart(std::move(frame));
}

}  // namespace tavn
