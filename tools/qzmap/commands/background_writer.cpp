/*
 * The producer and the writer thread share one queue under lock_, and changed_ wakes whichever
 * side is waiting. A piece takes a slot in taken_ before it is copied and gives it back after its
 * write, when its buffer goes to spare_ for reuse. finish() has to come last, since destruction
 * without it drops what is still queued.
 */
#include "commands/background_writer.hpp"

#include <system_error>

namespace qz::tool {

// A limit of 0 becomes 1, as a wait for taken_ < 0 would never end.
BackgroundWriter::BackgroundWriter(const ByteWriter& write, std::size_t heldPieces)
    : write_(write), heldPieces_(heldPieces < 1 ? 1 : heldPieces) {
  try {
    writer_ = std::thread([this] { writeQueued(); });
  } catch (const std::system_error&) {
    // No thread to be had: operator() writes each piece itself.
  }
}

BackgroundWriter::~BackgroundWriter() {
  if (!writer_.joinable()) return;
  {
    // Left by an exception: what is still queued is not wanted.
    const std::lock_guard<std::mutex> hold(lock_);
    closing_ = true;
    queued_.clear();
  }
  changed_.notify_all();
  writer_.join();
}

void BackgroundWriter::operator()(std::span<const std::uint8_t> piece) {
  if (!writer_.joinable()) {
    write_(piece);
    return;
  }
  std::vector<std::uint8_t> copy;
  {
    std::unique_lock<std::mutex> hold(lock_);
    // A failure ends the wait too: the writer thread has then returned and frees no more slots.
    changed_.wait(hold, [&] { return taken_ < heldPieces_ || failure_; });
    rethrowFailure();
    ++taken_;
    if (!spare_.empty()) copy = std::move(spare_.back()), spare_.pop_back();
  }
  // The slot is already counted, so the copy is made without the lock and does not hold up the
  // writer.
  copy.assign(piece.begin(), piece.end());
  {
    const std::lock_guard<std::mutex> hold(lock_);
    queued_.push_back(std::move(copy));
  }
  changed_.notify_all();
}

void BackgroundWriter::finish() {
  if (!writer_.joinable()) return;
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return taken_ == 0 || failure_; });
    closing_ = true;
  }
  changed_.notify_all();
  writer_.join();
  // The thread has been joined, so failure_ is read without the lock.
  rethrowFailure();
}

void BackgroundWriter::writeQueued() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return !queued_.empty() || closing_; });
    if (queued_.empty()) return;
    std::vector<std::uint8_t> piece = std::move(queued_.front());
    queued_.pop_front();
    hold.unlock();
    std::exception_ptr failed;
    try {
      write_(piece);
    } catch (...) {
      failed = std::current_exception();
    }
    hold.lock();
    --taken_;
    spare_.push_back(std::move(piece));
    if (failed) {
      failure_ = failed;
      queued_.clear();
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

void BackgroundWriter::rethrowFailure() {
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace qz::tool
