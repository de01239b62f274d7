// SPDX-License-Identifier: Apache-2.0
#pragma once
// Manifests for the offline tests: the defaults with the members a test names changed.
#include <ostream>

#include "offline/manifest.h"

namespace tavn::testdata {

template <class Fill>
OfflineManifest manifest_with(Fill fill) {
  OfflineManifest manifest;
  fill(manifest);
  return manifest;
}

}  // namespace tavn::testdata

namespace tavn {

// Failures show the manifest as its file would hold it.
inline void PrintTo(const OfflineManifest& manifest, std::ostream* out) { *out << offline_manifest_text(manifest); }

inline void PrintTo(const InstalledModel& model, std::ostream* out) {
  *out << '{' << model.sha256 << ", " << model.bytes << '}';
}

}  // namespace tavn
