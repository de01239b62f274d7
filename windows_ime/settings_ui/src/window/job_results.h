// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process-wide queue of finished jobs' results and the count of jobs still running. A job's
// thread appends its events and pokes the settings window with WM_APP+7; the window's thread
// takes them all at once and applies them in order.
#include <cstdint>
#include <vector>

#include "control/job_event.h"

namespace tavn::settings_window {

using settings_control::JobEvent;

// Appends the event; on the job's last one (finishes_job) the job is counted out under the same
// lock, so that whoever sees a count of 0 and then takes the queue finds every result of the jobs
// counted out. Then WM_APP+7 goes to the settings window when there is one; without it, or when
// the post fails, the event waits for the next drain.
void post_job_result(JobEvent event, bool finishes_job);

// A starter counts its job in before the job's thread is made.
void count_job_started();
std::int64_t running_job_count();

// Every queued event in the order of posting; the queue is left empty.
std::vector<JobEvent> take_job_results();
bool job_results_waiting();

// No job running and no result left to take: what the jobs started have all been heard.
bool jobs_settled();

}  // namespace tavn::settings_window
