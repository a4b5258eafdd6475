#include "gpu/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "foundation/Fatal.h"

namespace gpu {

namespace {

// The process's one arena and its thread count. Loops count themselves in and out, so the count is
// never changed under a running loop.
class Workers {
 public:
  Workers() : arena_(static_cast<int>(machineThreadCount())), threads_(machineThreadCount()) {}

  tbb::task_arena& arena() { return arena_; }
  std::size_t threads() const { return threads_.load(std::memory_order_relaxed); }
  std::atomic<int>& running() { return running_; }

  void setThreads(std::size_t count) {
    const std::size_t wanted = count == 0 ? machineThreadCount() : count;
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load() != 0)
      foundation::fatalError("setWorkerThreadCount: called while a parallel loop runs");
    if (wanted == threads()) return;
    arena_.terminate();
    arena_.initialize(static_cast<int>(wanted));
    threads_.store(wanted, std::memory_order_relaxed);
  }

 private:
  tbb::task_arena arena_;
  std::atomic<std::size_t> threads_;
  std::atomic<int> running_{0};
  std::mutex mutex_;
};

Workers& workers() {
  static Workers w;
  return w;
}

// Counts a loop in for its lifetime, also when a chunk's exception leaves it.
class RunningLoop {
 public:
  explicit RunningLoop(std::atomic<int>& running) : running_(running) { running_.fetch_add(1); }
  ~RunningLoop() { running_.fetch_sub(1); }
  RunningLoop(const RunningLoop&) = delete;
  RunningLoop& operator=(const RunningLoop&) = delete;

 private:
  std::atomic<int>& running_;
};

// The turns of a wait that only pause the core before it is given away.
constexpr int kPausingTurns = 2000;

// Whether this thread drives or helps a hold (withWorkersHeld).
thread_local bool holdingThread = false;

// Workers held for a driver's loops (withWorkersHeld). The driver publishes each loop by a ticket:
// the loop's number, its chunk count and the next chunk to hand out, in one word, so that a thread
// taking a chunk learns in one step which loop it belongs to and whether there is one left. A chunk
// handed out keeps the loop open until it is done, so the loop's range and body, written before the
// ticket, stay as they are while any thread reads them.
class HeldWorkers {
 public:
  // Runs the loop over [begin, end) in chunks of about `grain`, the driver working too; returns when
  // every chunk has run, rethrowing the first exception one threw.
  void run(std::size_t begin, std::size_t end, std::size_t grain, const ChunkBody& body) {
    const std::size_t size = end - begin;
    chunk_ = std::max(grain, (size + kMostChunks - 1) / kMostChunks);
    const std::uint64_t chunks = (size + chunk_ - 1) / chunk_;
    begin_ = begin, end_ = end, body_ = &body;
    done_.store(0, std::memory_order_relaxed);
    loop_ = (loop_ + 1) & kLoopMask;
    publish(loop_ << kLoopShift | chunks << kChunksShift);
    for (;;) {
      const std::uint64_t ticket = ticket_.fetch_add(1, std::memory_order_acq_rel);
      if (nextOf(ticket) >= chunks) break;
      runChunk(nextOf(ticket));
    }
    for (int spins = 0; done_.load(std::memory_order_acquire) < chunks; ++spins) waitATurn(spins);
    if (failed_.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(errorMutex_);
      std::rethrow_exception(error_);
    }
  }

  // A worker's part: chunks of each loop as they come, until the driver is done. Waiting long for
  // the next loop (the driver's serial work between loops can be long), it sleeps till one comes.
  void help() {
    // A thread that drives or helps a hold already takes this part only while it waits on the
    // thread library inside a chunk: it would never come back to that chunk, so it leaves the part.
    if (holdingThread) return;
    holdingThread = true;
    struct Leave {
      ~Leave() { holdingThread = false; }
    } leave;
    std::uint64_t finished = kNoLoop;  // the loop whose chunks were all handed out when last asked
    for (int spins = 0;; ++spins) {
      const std::uint64_t seen = ticket_.load(std::memory_order_acquire);
      if (seen >> kLoopShift == finished || nextOf(seen) >= chunksOf(seen)) {
        if (closed_.load(std::memory_order_acquire)) return;
        if (spins < kPausingTurns + kYields) {
          waitATurn(spins);
        } else {
          sleepers_.fetch_add(1);
          ticket_.wait(seen);
          sleepers_.fetch_sub(1);
          spins = 0;
        }
        continue;
      }
      const std::uint64_t ticket = ticket_.fetch_add(1, std::memory_order_acq_rel);
      if (nextOf(ticket) < chunksOf(ticket)) {
        runChunk(nextOf(ticket));
        spins = 0;
      } else {
        finished = ticket >> kLoopShift;
      }
    }
  }

  void close() {
    closed_.store(true, std::memory_order_release);
    loop_ = (loop_ + 1) & kLoopMask;
    publish(loop_ << kLoopShift);  // a loop of no chunks, which wakes the sleepers to find it
  }

 private:
  static constexpr int kChunksShift = 20, kLoopShift = 40;
  static constexpr std::uint64_t kField = (std::uint64_t{1} << 20) - 1, kLoopMask = (std::uint64_t{1} << 24) - 1;
  static constexpr std::uint64_t kNoLoop = ~std::uint64_t{0};
  // Far fewer than a field holds, so the tickets a worker takes past a loop's last chunk (one each)
  // never carry into the chunk count.
  static constexpr std::size_t kMostChunks = 4096;

  static std::uint64_t nextOf(std::uint64_t ticket) { return ticket & kField; }
  static std::uint64_t chunksOf(std::uint64_t ticket) { return ticket >> kChunksShift & kField; }

  // Publishes a loop's ticket, waking the workers that sleep: one that went to sleep after the
  // ticket was stored finds it new and does not sleep (both sides ordered by sleepers_).
  void publish(std::uint64_t ticket) {
    ticket_.store(ticket);
    if (sleepers_.load() > 0) ticket_.notify_all();
  }

  // The turns a worker gives the core away before it sleeps.
  static constexpr int kYields = 200;

  void runChunk(std::uint64_t index) {
    const std::size_t first = begin_ + static_cast<std::size_t>(index) * chunk_;
    if (!failed_.load(std::memory_order_acquire)) {
      try {
        (*body_)(first, std::min(end_, first + chunk_));
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (!failed_.load(std::memory_order_relaxed)) error_ = std::current_exception();
        failed_.store(true, std::memory_order_release);
      }
    }
    done_.fetch_add(1, std::memory_order_release);
  }

  std::atomic<std::uint64_t> ticket_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> closed_{false}, failed_{false};
  std::atomic<int> sleepers_{0};
  // The current loop, written by the driver before its ticket.
  std::uint64_t loop_ = 0;
  std::size_t begin_ = 0, end_ = 0, chunk_ = 1;
  const ChunkBody* body_ = nullptr;
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

// The workers held for the driver running on this thread, while it is not itself running a chunk.
thread_local HeldWorkers* heldForThisThread = nullptr;

}  // namespace

void withWorkersHeld(TaskBody driver) {
  Workers& w = workers();
  if (w.threads() == 1 || heldForThisThread != nullptr) {
    driver();
    return;
  }
  RunningLoop running(w.running());
  HeldWorkers held;
  w.arena().execute([&] {
    tbb::task_group helpers;
    for (std::size_t i = 1; i < w.threads(); ++i) helpers.run([&held] { held.help(); });
    std::exception_ptr failure;
    heldForThisThread = &held;
    const bool wasHolding = std::exchange(holdingThread, true);
    try {
      driver();
    } catch (...) {
      failure = std::current_exception();
    }
    holdingThread = wasHolding;
    heldForThisThread = nullptr;
    held.close();
    helpers.wait();
    if (failure) std::rethrow_exception(failure);
  });
}

void parallelFor(std::size_t begin, std::size_t end, std::size_t grain, ChunkBody body) {
  if (end <= begin) return;
  grain = std::max<std::size_t>(grain, 1);
  Workers& w = workers();
  if (end - begin <= grain || w.threads() == 1) {
    body(begin, end);
    return;
  }
  if (HeldWorkers* held = heldForThisThread) {
    // The loops a chunk calls go to the library: the held workers are busy with this one.
    heldForThisThread = nullptr;
    struct Restore {
      HeldWorkers* held;
      ~Restore() { heldForThisThread = held; }
    } restore{held};
    held->run(begin, end, grain, body);
    return;
  }
  RunningLoop running(w.running());
  w.arena().execute([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(begin, end, grain),
                      [&](const tbb::blocked_range<std::size_t>& chunk) { body(chunk.begin(), chunk.end()); });
  });
}

void parallelForInOrder(std::size_t begin, std::size_t end, ChunkBody body) {
  if (end <= begin) return;
  // Held workers take their chunks by ticket, in order; the thread library's loops split ranges in
  // any order, and a body waiting there for a smaller index might wait for one nobody runs.
  withWorkersHeld([&] { parallelFor(begin, end, 1, body); });
}

void waitATurn(int turns) {
  if (turns >= kPausingTurns) {
    std::this_thread::yield();
    return;
  }
#if defined(__SSE2__)
  _mm_pause();  // lets a sibling hardware thread run meanwhile
#endif
}

std::size_t workerThreadCount() { return workers().threads(); }

std::size_t machineThreadCount() { return static_cast<std::size_t>(std::max(1, tbb::info::default_concurrency())); }

void setWorkerThreadCount(std::size_t count) { workers().setThreads(count); }

}  // namespace gpu
