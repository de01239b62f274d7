// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack state the page-rendering command draws the word packs page from, without a
// service: a constant sample with a pack of every kind the page lists (offered only, installed
// with a newer version offered, installed and switched off, installed and no longer offered).
#include <expected>
#include <string>

#include "control/wordpack_snapshot.h"

namespace tavn::settings_render {

// The sample as the service would send it: one JSON object, each key once, integers unsigned.
std::string render_fixtures_json();

// The sample read with the reader of the service's replies; an error can only be a fault of the
// sample itself, and then carries the reader's text.
std::expected<settings_control::Snapshot, std::string> parse_render_fixtures();

}  // namespace tavn::settings_render
