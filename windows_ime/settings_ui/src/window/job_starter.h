// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a background job starts: counted in, then run on a thread of its own that the starter
// makes. A job ends with exactly one final event whatever happens: when its body throws, ends
// without its final event, or its thread cannot be made, the frame posts the failure event the
// starter named, with the exception's text or "操作失败，请重试", and the job is counted out, so that
// no busy flag stays set for a result that never comes.
#include <functional>
#include <string>
#include <string_view>

#include "control/job_event.h"

namespace tavn::settings_window {

using settings_control::JobEvent;
using settings_control::JobPost;

inline constexpr std::string_view kJobFailedText = "操作失败，请重试";

class JobStarter {
 public:
  virtual ~JobStarter() = default;
  // Runs work on a new thread. Throws, without having run work, when no thread can be made.
  virtual void start(std::function<void()> work) = 0;
};

// The program's: an unnamed thread per job with the default stack, detached at once; nothing
// waits for it and the process's end ends it.
JobStarter& detached_job_starter();

// The starter jobs go to: the program's unless a test put its own in place (null: the program's
// again). Replaced only while no job starts.
JobStarter& job_starter();
void replace_job_starter(JobStarter* starter);

using JobBody = std::function<void(const JobPost& post)>;
// The kind's failure event around a text.
using JobFailure = std::function<JobEvent(std::string text)>;

// Counts the job in and starts body on job_starter(). Events the body posts after its final one
// are dropped.
void start_job(JobBody body, JobFailure failure);
// A job whose body gives its one event.
void start_single_event_job(std::function<JobEvent()> body, JobFailure failure);

// Done with the text: the failure of every job that posts Done.
JobEvent done_failure(std::string text);

}  // namespace tavn::settings_window
