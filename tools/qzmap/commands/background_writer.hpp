// Hands a producer's pieces to a writer on a thread of its own, so that the
// next pieces are made while the last ones go to the file. A few pieces are
// held at once (copies, as the producer reuses its own); the producer waits
// when they are all taken. Without a thread to be had it writes in place.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/system_files.hpp"

namespace qz::tool {

class BackgroundWriter {
 public:
  explicit BackgroundWriter(const ByteWriter& write, std::size_t heldPieces = 4);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues a copy of the piece; throws the writer's error, if it had one.
  void operator()(std::span<const std::uint8_t> piece);
  // Waits until every piece is written; throws the writer's error.
  void finish();

 private:
  void writeQueued();
  void rethrowFailure();

  const ByteWriter& write_;
  std::size_t heldPieces_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> queued_;
  std::vector<std::vector<std::uint8_t>> spare_;
  std::size_t taken_ = 0;  // pieces queued or being written
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace qz::tool
