#pragma once
// The forward search of the last query of a composition, kept so that the next key's search
// resumes where the word graphs start to differ instead of at the first position.
namespace tavn {

struct ForwardMemo {};

}  // namespace tavn
