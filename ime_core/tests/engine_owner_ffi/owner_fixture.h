// SPDX-License-Identifier: Apache-2.0
#pragma once
// Owners over a two-word engine, created through the call surface, and the slots tests keep
// them in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn::testdata {

inline std::shared_ptr<const Engine> two_word_engine() {
  static const std::shared_ptr<const Engine> engine = [] {
    ImlxTables tables;
    tables.words = {"a", "b"};
    return std::shared_ptr<const Engine>(engine_from_tables(tables));
  }();
  return engine;
}

// A handle in a slot as the engine manager fills one; freed with the slot when still there.
struct EngineSlot {
  EngineHandle* handle = nullptr;
  explicit EngineSlot(EngineHandle value) : handle(new EngineHandle(std::move(value))) {}
  EngineSlot() : EngineSlot(make_engine_handle(two_word_engine())) {}
  ~EngineSlot() { delete handle; }
  EngineSlot(const EngineSlot&) = delete;
  EngineSlot& operator=(const EngineSlot&) = delete;
};

// Frees the owner whatever its state, as the process's end would.
struct OwnerSlot {
  EngineOwner* owner = nullptr;
  ~OwnerSlot() { delete owner; }
  OwnerSlot() = default;
  OwnerSlot(const OwnerSlot&) = delete;
  OwnerSlot& operator=(const OwnerSlot&) = delete;
};

inline std::string last_error_text() { return engine_last_error().value_or("<none>"); }

// A volatile owner over the two-word engine; fails the test when it cannot be made.
inline void create_volatile_owner(OwnerSlot& slot) {
  EngineSlot engine;
  ASSERT_EQ(create_owner(&engine.handle, nullptr, &slot.owner), 0) << last_error_text();
}

// What publishing the close does to the owner, for tests that run no writer.
inline void retire_owner(EngineOwner& owner) {
  owner.queue.clear();
  owner.engine.phrase_in_complete = kRetiredSwitchB;
}

}  // namespace tavn::testdata
