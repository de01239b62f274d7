// SPDX-License-Identifier: Apache-2.0
#pragma once
// Traditional-script Mongolian rewritten for applications that expect the GB2010 form of Unicode
// ("gb2010") or the variant of older Android-based systems ("android"). Only runs of Mongolian
// characters are rewritten; the conversions never fail and copy all other text.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ime_core/base/poison_lock.h"

namespace tavn {

// Read from the Mongolian engine's "_gb2010.tsv" by the engine loader (read_gb2010_rows).
struct Gb2010Table {
  std::unordered_map<std::string, std::string> words;  // rows "w": a whole run and its replacement
  std::unordered_map<std::string, bool> flags;         // rows "f": windows around U+1822 after oe/ue
  std::unordered_set<std::string> keep;                // rows "n": runs never changed
  std::vector<std::string> keep_patterns;              // rows "p": runs holding one are never changed
};

// The conversion both output forms use.
std::string gb2010_convert(const Gb2010Table& table, std::string_view text, bool android);

// The slot that holds the process's table. The engine core installs a table when it loads the
// Mongolian assets; conversions read it under the read lock.
class Gb2010TableSlot {
 public:
  // False when a writer broke the lock; the slot then keeps what it had.
  bool install(std::shared_ptr<const Gb2010Table> table);

  // Runs `update` on the slot's table under the write lock; an exception that leaves it breaks the
  // lock, and every later conversion passes text through unchanged.
  template <class Update>
  bool update(Update&& update) {
    auto guard = slot_.write();
    if (!guard) return false;
    update(**guard);
    return true;
  }

  // "gb2010": unchanged without a table or with a broken lock.
  std::string convert_guarded(std::string_view text) const;
  // "android": the fixed rules with an empty table when none is installed; unchanged with a
  // broken lock.
  std::string convert_locked(std::string_view text) const;

 private:
  PoisonRwLock<std::shared_ptr<const Gb2010Table>> slot_;
};

// The process-wide slot.
Gb2010TableSlot& gb2010_table_slot();

std::string gb2010_convert_guarded(std::string_view text);
std::string gb2010_convert_locked(std::string_view text);

}  // namespace tavn
