#pragma once
// The kits' one set of worker threads. Every parallel loop of the kits (kernel dispatches, blits, the
// blur copy, the imaging render) runs through parallelFor, on one oneTBB arena shared by the whole
// process: chunks are handed out dynamically, the calling thread works too, and idle workers spin
// briefly and then sleep, so neither a preempted thread nor a wake-up holds a whole loop back.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace gpu {

// A reference to a callable taking (first, end) of a chunk, without owning or copying it.
class ChunkBody {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, ChunkBody>>>
  ChunkBody(F&& f)  // NOLINT: implicit, so a lambda passes straight in
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, std::size_t first, std::size_t end) {
          (*static_cast<std::remove_reference_t<F>*>(object))(first, end);
        }) {}

  void operator()(std::size_t first, std::size_t end) const { call_(object_, first, end); }

 private:
  void* object_;
  void (*call_)(void*, std::size_t, std::size_t);
};

// Calls body(first, end) for disjoint chunks that together cover [begin, end), on the worker threads
// and the calling thread; returns when all have run. A range is split while it is longer than `grain`
// (halves, so a chunk holds at least about half a grain); a range no longer than `grain` is one chunk
// run on the calling thread. While the workers are held for the calling thread (withWorkersHeld), the
// chunks go to them instead. The first exception a chunk throws (a fatal stop
// under a test's throwing handler) is rethrown here once every running chunk has stopped; chunks not
// yet started are skipped.
void parallelFor(std::size_t begin, std::size_t end, std::size_t grain, ChunkBody body);

// A reference to a callable taking nothing, without owning or copying it.
class TaskBody {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, TaskBody>>>
  TaskBody(F&& f)  // NOLINT: implicit, so a lambda passes straight in
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); }) {}

  void operator()() const { call_(object_); }

 private:
  void* object_;
  void (*call_)(void*);
};

// Runs `driver` on the calling thread with the worker threads held for it: every parallelFor the
// driver itself calls hands its chunks to workers already waiting for them, not to the thread
// library anew, which costs several microseconds a loop and more than a short loop's work. For a run
// of many short loops with serial work between them. Chunks are still handed out one at a time to
// whichever thread asks, the driver's included, so a worker that is late or preempted holds no loop
// back; the loops that the chunks call go to the library as usual. The loops cover their ranges as
// they would without the workers held. A driver called while the workers are held for another runs
// its loops on that one's.
void withWorkersHeld(TaskBody driver);

// Calls body(index, index + 1) for every index of [begin, end), on the worker threads and the
// calling thread, handing the indexes out one at a time in increasing order (runs of consecutive
// indexes when there are very many): when a body starts, every smaller index has been handed to a
// running thread, so a body may wait for work done under a smaller index (waitATurn) and the loop
// still ends. The workers are held for it (withWorkersHeld).
void parallelForInOrder(std::size_t begin, std::size_t end, ChunkBody body);

// One turn of a thread's wait for another's work: the first turns only pause the core, later ones
// give it away, so that on a busy machine the thread waited for runs meanwhile.
void waitATurn(int turns);

// The threads a parallel loop runs on, the calling thread included: the machine's cores unless the
// host set another count.
std::size_t workerThreadCount();

// The machine's cores, as the thread library counts them: the most threads a loop runs on (a
// larger count leaves the library making no more, with a warning of its own on standard error).
std::size_t machineThreadCount();

// Sets the thread count (0: the machine's cores). The host calls it before parallel work starts or
// between frames; calling it while a parallel loop runs is a fatal stop.
void setWorkerThreadCount(std::size_t count);

}  // namespace gpu
