// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the publication steps share: the test hook's call point, the clean journal record and the
// writer snapshot of a lease whose image was just verified.
#include <string_view>

#include "ime_core/model_publication/model_publication.h"

namespace tavn {

// Calls the hook set by a test program, if any.
void reach_publication_step(std::string_view step);

// Replaces the lease's ownership record with a clean one holding checkpoint.
ModelResult<void> write_clean_record(const WriterLease& lease, WriterCheckpoint checkpoint);

// The snapshot without reading the model file again: the caller has just checked its image.
ModelResult<WriterSnapshot> snapshot_of_verified_lease(const WriterLease& lease);

}  // namespace tavn
