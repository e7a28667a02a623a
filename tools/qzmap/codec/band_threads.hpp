// Runs work(0) ... work(jobs - 1) on up to `threads` threads (the caller's
// among them), each job once, in no set order. The first exception a job
// throws stops the jobs not yet started and is thrown again here.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qz::png {

template <class Work>
void runJobs(std::size_t jobs, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto takeJobs = [&] {
    for (std::size_t job; (job = next.fetch_add(1)) < jobs;) {
      try {
        work(job);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
        next.store(jobs);
      }
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = threads < jobs ? threads : jobs;
  try {
    for (std::size_t i = 1; i < wanted; ++i) helpers.emplace_back(takeJobs);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones running do all the jobs.
  }
  takeJobs();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qz::png
