// SPDX-License-Identifier: Apache-2.0
#include <cmath>

#include "ime_core/engine/user_layer.h"
#include "ime_core/overlay/overlay.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "job_preparation_steps.h"

namespace tavn {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Privacy mode off on a persistent owner: the file may have been learned into meanwhile.
std::optional<JobFailed> reload_after_privacy(const WriterWork& work, EngineHandle& handle, PreparedWork& out) {
  auto lease = acquire_writer_ownership(work.attachment->installation, handle.user_model,
                                        TransactionPurpose::ReadOnly, expected_state(work.records));
  if (!lease) return storage_failure(std::move(lease.error()));
  auto records = read_writer_records(*lease);
  if (!records) return storage_failure(std::move(records.error()));
  if (lease->model != handle.user_model) {
    handle.user_model = lease->model;
    if (handle.user_model->incognito) user_model_make_mut(handle.user_model).incognito = false;
  }
  out.authority = lease->writer;
  out.records = std::move(*records);
  release_writer_lease(std::move(*lease));
  return std::nullopt;
}

}  // namespace

PreparedOutcome prepare_settings_job(const SettingsJob& job, const WriterWork& work, PreparedWork& out) {
  EngineHandle handle = work.engine;
  out.records = work.records;
  ViewUpdated updated;
  updated.kind = ViewUpdateKind::Settings;
  std::optional<JobFailed> failed = std::visit(
      Overloaded{
          [&](const SwitchAChange& change) -> std::optional<JobFailed> {
            const bool on = change.value != 0;
            if (handle.user_model && handle.user_model->incognito != on) {
              user_model_make_mut(handle.user_model).incognito = on;
            }
            auto layer = std::make_shared<UserLayer>();
            layer->incognito = on;
            handle.layer = std::move(layer);
            out.privacy = change.value;
            if (!on && work.attachment && handle.user_model) return reload_after_privacy(work, handle, out);
            return std::nullopt;
          },
          [&](const OptionMaskChange& change) -> std::optional<JobFailed> {
            for (std::size_t i = 0; i < kEngineOptionCount; ++i) handle.options[i] = (change.mask >> i & 1u) != 0;
            return std::nullopt;
          },
          [&](const SwitchBChange& change) -> std::optional<JobFailed> {
            handle.phrase_in_complete = change.value;
            return std::nullopt;
          },
          [&](const CacheGammaChange& change) -> std::optional<JobFailed> {
            if (!std::isfinite(change.value) || !(change.value >= 0.0 && change.value <= 1.0)) {
              return storage_input_failure("invalid cache interpolation");
            }
            handle.cache_weight = change.value;
            return std::nullopt;
          },
          [&](const OverlayTextChange& change) -> std::optional<JobFailed> {
            const OverlayBuildCounts counts = prepare_overlay(handle, change.first, change.second);
            updated.kind = ViewUpdateKind::Overlay;
            updated.words = {0, counts.accepted_entries, counts.skipped_lines};
            return std::nullopt;
          },
          [&](const WordPackChange& change) -> std::optional<JobFailed> {
            updated.kind = ViewUpdateKind::WordPack;
            if (!handle.overlays) return std::nullopt;
            // Overlays are keyed by their id, the name they were put under.
            auto kept = std::make_shared<OverlayList>();
            for (const OverlayRecord& record : *handle.overlays) {
              if (record.overlay && record.overlay->id == change.text) continue;
              kept->push_back(record);
            }
            if (kept->size() != handle.overlays->size()) {
              handle.overlays = std::move(kept);
              updated.words[1] = 1;
            }
            return std::nullopt;
          }},
      job.change);
  if (failed) return std::move(*failed);
  updated.handle = std::move(handle);
  return updated;
}

}  // namespace tavn
