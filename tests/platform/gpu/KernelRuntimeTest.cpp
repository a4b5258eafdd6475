// The kernel runtime visits every thread position inside the written texture exactly once, partial
// groups included, and none outside it, a position at a time or a row run at a time; its loops run on
// the kits' worker threads.

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "FatalStop.h"
#include "GpuTestHelpers.h"

using namespace gputest;

namespace {

struct VisitCase {
  const char* name;
  gpu::Size texture;  // depth 1: 2-D
  gpu::Size groups, threads;
  gpu::Size visited;  // the box that must be visited once; everything else never
};

class KernelRuntimeVisits : public ::testing::TestWithParam<std::tuple<VisitCase, bool>> {};

TEST_P(KernelRuntimeVisits, EveryPositionInsideOnceNothingOutside) {
  const auto [c, byRows] = GetParam();
  const std::size_t n = c.texture.width * c.texture.height * c.texture.depth;
  auto counts = std::make_unique<std::atomic<int>[]>(n);
  std::atomic<int> outside{0};
  ScopedKernel kernel("test_visit", [&, byRows = byRows](const gpu::Dispatch& d) {
    const gpu::TexelView out = d.texels(0);
    const auto visit = [&](gpu::uint3 p) {
      if (!out.contains(p)) {
        ++outside;
        return;
      }
      ++counts[(p.z * out.height() + p.y) * out.width() + p.x];
    };
    if (byRows) {
      gpu::forEachRow(d, out, [&](gpu::uint3 first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) visit({first.x + static_cast<std::uint32_t>(i), first.y, first.z});
      });
    } else {
      gpu::forEachThread(d, out, visit);
    }
  });
  auto t = c.texture.depth == 1 ? texture2D(c.texture.width, c.texture.height)
                                : texture3D(c.texture.width, c.texture.height, c.texture.depth);
  auto cb = device()->makeCommandQueue()->makeCommandBuffer();
  auto encoder = cb->makeComputeCommandEncoder();
  encoder->setComputePipelineState(kernel.pipeline());
  encoder->setTexture(t, 0);
  encoder->dispatchThreadgroups(c.groups, c.threads);
  encoder->endEncoding();
  cb->commit();
  EXPECT_EQ(outside.load(), 0);
  for (std::size_t z = 0; z < c.texture.depth; ++z)
    for (std::size_t y = 0; y < c.texture.height; ++y)
      for (std::size_t x = 0; x < c.texture.width; ++x) {
        const bool in = x < c.visited.width && y < c.visited.height && z < c.visited.depth;
        ASSERT_EQ(counts[(z * c.texture.height + y) * c.texture.width + x].load(), in ? 1 : 0)
            << "at " << x << ", " << y << ", " << z;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelRuntimeVisits,
    ::testing::Combine(::testing::Values(
        // 102 = 25 whole groups of 4 and half a group: rounded up to 26, the last half group runs.
        VisitCase{"PartialGroups2D", {102, 102, 1}, {26, 26, 1}, {4, 4, 1}, {102, 102, 1}},
        VisitCase{"Exact2D", {256, 256, 1}, {64, 64, 1}, {4, 4, 1}, {256, 256, 1}},
        VisitCase{"PartialGroups3D", {73, 10, 9}, {19, 3, 2}, {4, 4, 8}, {73, 10, 9}},
        VisitCase{"Wide3D", {700, 5, 3}, {175, 2, 1}, {4, 4, 8}, {700, 5, 3}},
        VisitCase{"SmallerThanAGroup", {3, 2, 1}, {1, 1, 1}, {4, 4, 1}, {3, 2, 1}},
        VisitCase{"GridSmallerThanTexture", {40, 30, 1}, {5, 2, 1}, {4, 4, 1}, {20, 8, 1}},
        VisitCase{"TwoDGridOnThreeD", {8, 8, 4}, {2, 2, 1}, {4, 4, 1}, {8, 8, 1}},
        VisitCase{"OddGroupShape", {1000, 3, 1}, {34, 1, 1}, {32, 3, 1}, {1000, 3, 1}},
        // Rows longer than one task's block: 9000 = two blocks of 4096 and a part.
        VisitCase{"LongRows", {9000, 2, 1}, {282, 1, 1}, {32, 2, 1}, {9000, 2, 1}}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ByRows" : "ByThreads");
    });

TEST(KernelRuntime, UnboundWrittenTextureRunsNoThread) {
  int visits = 0;
  ScopedKernel kernel("test_unbound", [&](const gpu::Dispatch& d) {
    gpu::forEachThread(d, d.texels(5), [&](gpu::uint3) { ++visits; });
  });
  auto cb = device()->makeCommandQueue()->makeCommandBuffer();
  auto encoder = cb->makeComputeCommandEncoder();
  encoder->setComputePipelineState(kernel.pipeline());
  encoder->dispatchThreadgroups({4, 4, 1}, {4, 4, 1});
  encoder->endEncoding();
  cb->commit();
  EXPECT_EQ(visits, 0);
}

TEST(KernelRuntime, WholeGridWithoutALimitAndTheDispatchItself) {
  std::atomic<int> visits{0};
  gpu::Size seenGroups, seenThreads;
  ScopedKernel kernel("test_grid", [&](const gpu::Dispatch& d) {
    seenGroups = d.threadgroupsPerGrid();
    seenThreads = d.threadsPerThreadgroup();
    EXPECT_EQ(d.texture(0), nullptr);
    EXPECT_EQ(d.bufferBytes(3), nullptr);
    gpu::forEachThread(d, [&](gpu::uint3) { ++visits; });
  });
  auto cb = device()->makeCommandQueue()->makeCommandBuffer();
  auto encoder = cb->makeComputeCommandEncoder();
  encoder->setComputePipelineState(kernel.pipeline());
  encoder->dispatchThreadgroups({10, 1, 1}, {4, 1, 1});
  encoder->endEncoding();
  cb->commit();
  EXPECT_EQ(visits.load(), 40);
  EXPECT_EQ(seenGroups, (gpu::Size{10, 1, 1}));
  EXPECT_EQ(seenThreads, (gpu::Size{4, 1, 1}));
}

}  // namespace

namespace {

// Runs `body` over one 256 x 256 dispatch of a kernel registered for the test.
void dispatch256(const std::function<void(const gpu::Dispatch&)>& body) {
  ScopedKernel kernel("test_threads", body);
  auto t = texture2D(256, 256);
  auto cb = device()->makeCommandQueue()->makeCommandBuffer();
  auto encoder = cb->makeComputeCommandEncoder();
  encoder->setComputePipelineState(kernel.pipeline());
  encoder->setTexture(t, 0);
  encoder->dispatchThreadgroups({64, 64, 1}, {4, 4, 1});
  encoder->endEncoding();
  cb->commit();
}

TEST(KernelRuntime, OneThreadRunsEveryChunkOnTheCallingThread) {
  const std::size_t machine = gpu::workerThreadCount();
  ASSERT_GE(machine, 1u);
  gpu::setWorkerThreadCount(1);
  EXPECT_EQ(gpu::workerThreadCount(), 1u);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  dispatch256([&](const gpu::Dispatch& d) {
    gpu::forEachRow(d, d.texels(0), [&](gpu::uint3, std::size_t) {
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
  });
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  gpu::setWorkerThreadCount(0);
  EXPECT_EQ(gpu::workerThreadCount(), machine);
}

TEST(KernelRuntime, ChunksCoverTheRangeOnceNestedLoopsIncluded) {
  constexpr std::size_t kOuter = 37, kInner = 1000;
  std::vector<std::atomic<int>> seen(kOuter * kInner);
  gpu::parallelFor(0, kOuter, 1, [&](std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i)
      gpu::parallelFor(3, kInner, 64, [&](std::size_t a, std::size_t b) {
        for (std::size_t j = a; j < b; ++j) ++seen[i * kInner + j];
      });
  });
  for (std::size_t k = 0; k < seen.size(); ++k) ASSERT_EQ(seen[k].load(), k % kInner < 3 ? 0 : 1) << k;
}

// Loops run while the workers are held, one after another with serial work between (long enough, now
// and then, for the workers to fall asleep): each covers its range once, sees what the serial work
// and the loop before wrote, and the loops its chunks call, or a driver held inside it, run as usual.
TEST(KernelRuntime, HeldWorkersRunEachLoopOnceAfterTheOneBefore) {
  struct LoopCase {
    std::size_t size, grain;
  };
  const LoopCase loops[] = {{0, 1}, {1, 1}, {5, 1}, {64, 64}, {65, 64}, {1000, 3}, {100000, 1}, {4097, 1}, {300, 7}};
  constexpr std::size_t kRounds = 200;
  std::vector<int> value(100000, 0);
  std::atomic<int> nested{0}, wrong{0};
  int nestedExpected = 0;
  std::set<std::thread::id> threads;
  std::mutex mutex;
  gpu::withWorkersHeld([&] {
    for (std::size_t round = 0; round < kRounds; ++round) {
      const LoopCase& c = loops[round % std::size(loops)];
      for (std::size_t i = 0; i < c.size; ++i) value[i] = static_cast<int>(round);  // serial, between loops
      if (c.size > 0 && (round % 50 == 3 || round % 50 == 5)) nestedExpected += 100;
      if (round % 50 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the workers fall asleep
      gpu::parallelFor(0, c.size, c.grain, [&](std::size_t first, std::size_t end) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          threads.insert(std::this_thread::get_id());
        }
        for (std::size_t i = first; i < end; ++i) {
          if (value[i] != static_cast<int>(round)) ++wrong;
          value[i] += 1000;
        }
        if (round % 50 == 3 && first == 0)
          gpu::parallelFor(0, 100, 1, [&](std::size_t a, std::size_t b) { nested += static_cast<int>(b - a); });
        if (round % 50 == 5 && first == 0) gpu::withWorkersHeld([&] { nested += 100; });
      });
      for (std::size_t i = 0; i < c.size; ++i)
        if (value[i] != static_cast<int>(round) + 1000) ++wrong;
    }
  });
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(nested.load(), nestedExpected);
  if (gpu::workerThreadCount() > 1) {
    EXPECT_GT(threads.size(), 1u) << "the held workers take chunks";
  }
}

// Loops that the chunks call wait on the thread library, which may hand the waiting thread a worker's
// part of the hold not yet taken up (the first loop comes before the workers have): such a part
// must not keep the thread from coming back to its chunk.
TEST(KernelRuntime, LoopsTheHeldChunksCallEndAsTheWorkersArrive) {
  for (int hold = 0; hold < 50; ++hold) {
    std::atomic<std::size_t> covered{0};
    gpu::withWorkersHeld([&] {
      gpu::parallelFor(0, 64, 1, [&](std::size_t, std::size_t) {
        gpu::parallelFor(0, 1000, 1, [&](std::size_t a, std::size_t b) { covered += b - a; });
      });
    });
    ASSERT_EQ(covered.load(), 64u * 1000u) << hold;
  }
}

// A chunk that throws stops its loop and the driver; the workers are let go, so loops and the thread
// count work as before.
TEST(KernelRuntime, AThrowingChunkStopsTheHeldLoopAndLetsTheWorkersGo) {
  std::atomic<int> after{0};
  EXPECT_THROW(gpu::withWorkersHeld([&] {
                 gpu::parallelFor(0, 1000, 1, [](std::size_t first, std::size_t) {
                   if (first == 500) throw std::runtime_error("chunk");
                 });
                 ++after;  // not reached
               }),
               std::runtime_error);
  EXPECT_EQ(after.load(), 0);
  std::atomic<std::size_t> covered{0};
  gpu::withWorkersHeld([&] { gpu::parallelFor(0, 1000, 1, [&](std::size_t a, std::size_t b) { covered += b - a; }); });
  EXPECT_EQ(covered.load(), 1000u);
  const std::size_t machine = gpu::workerThreadCount();
  gpu::setWorkerThreadCount(2);
  EXPECT_EQ(gpu::workerThreadCount(), 2u);
  gpu::setWorkerThreadCount(machine);
  EXPECT_FATAL(gpu::withWorkersHeld([] { gpu::parallelFor(0, 10, 1, [](std::size_t, std::size_t) { gpu::setWorkerThreadCount(3); }); }),
               "setWorkerThreadCount: called while a parallel loop runs");
}

// A loop in order hands its indexes out smallest first, so an index that waits for the one before
// it ends, at any thread count, held or not, with its indexes run in runs when there are very many.
TEST(KernelRuntime, InOrderEachIndexMayWaitForTheOneBefore) {
  const std::size_t machine = gpu::workerThreadCount();
  for (const std::size_t threads : {machine, std::size_t{2}, std::size_t{1}}) {
    gpu::setWorkerThreadCount(threads);
    for (const std::size_t size : {std::size_t{1}, std::size_t{300}, std::size_t{9000}}) {
      for (const bool held : {false, true}) {
        std::atomic<std::size_t> done{0};
        std::atomic<int> wrong{0};
        const auto loop = [&] {
          gpu::parallelForInOrder(0, size, [&](std::size_t first, std::size_t end) {
            for (std::size_t i = first; i < end; ++i) {
              for (int turns = 0; done.load() < i; ++turns) gpu::waitATurn(turns);
              if (done.exchange(i + 1) != i) ++wrong;
            }
          });
        };
        if (held) {
          gpu::withWorkersHeld(loop);
        } else {
          loop();
        }
        EXPECT_EQ(done.load(), size) << threads << " threads, " << size << (held ? ", held" : "");
        EXPECT_EQ(wrong.load(), 0) << threads << " threads, " << size << (held ? ", held" : "");
      }
    }
  }
  gpu::setWorkerThreadCount(machine);
}

TEST(KernelRuntime, ChangingTheCountInsideALoopStops) {
  EXPECT_FATAL(dispatch256([](const gpu::Dispatch& d) {
                 gpu::forEachRow(d, d.texels(0), [](gpu::uint3, std::size_t) { gpu::setWorkerThreadCount(2); });
               }),
               "setWorkerThreadCount: called while a parallel loop runs");
  gpu::setWorkerThreadCount(3);  // allowed again once the loop has gone
  EXPECT_EQ(gpu::workerThreadCount(), 3u);
}

}  // namespace
