#pragma once
// What the queries of one composition keep for the next key. Typing appends a key to the last
// query's keys, so most of the last query's work stands; each stage checks that what it reads is
// unchanged before it takes anything, so a memo of another composition is harmless, only useless.
// An owner keeps one per input session and drops it when the composition ends.
#include "ime_core/zh_realtime/forward_memo.h"
#include "ime_core/zh_realtime/transition_memo.h"

namespace tavn {

struct CompositionMemo {
  ForwardMemo forward;
  TransitionMemo transitions;
};

}  // namespace tavn
