// SPDX-License-Identifier: Apache-2.0
#pragma once
// Engines over small lexicons written at run time from tables in the test code.
#include <memory>

#include "ime_core/engine/engine.h"
#include "imlx_writer/imlx_writer.h"

namespace tavn::testdata {

// A new, unshared engine over a lexicon written from the tables; throws with the reader's text
// when the tables do not make a valid lexicon.
std::shared_ptr<Engine> engine_from_tables(const ImlxTables& tables);

}  // namespace tavn::testdata
