// The walk's schedule: bands of a head working side by side at several corners leave every cell met
// in the order of the corners and every band's corners in order, as one corner after another would,
// however the boxes lie and the walk turns or jumps, at any thread count.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/Parallel.h"
#include "kernels/WalkSchedule.h"

namespace {

using kernels::WalkSchedule;

struct ScheduleCase {
  std::string name;
  std::vector<WalkSchedule::Box> bands;
  std::vector<WalkSchedule::Corner> corners;
};

void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.name; }

// Bands of head rows, each row `width` cells wide; a row split across two bands when `split`.
std::vector<WalkSchedule::Box> rowBands(long rows, long width, bool split) {
  std::vector<WalkSchedule::Box> out;
  for (long r = 0; r < rows; ++r) {
    if (split) {
      out.push_back({-width / 2, r, 0, r});
      out.push_back({1, r, width / 2, r});
    } else {
      out.push_back({-width / 2, r, width / 2, r});
    }
  }
  return out;
}

std::vector<WalkSchedule::Corner> path(long count, long dx, long dy) {
  std::vector<WalkSchedule::Corner> out;
  for (long i = 0; i < count; ++i) out.push_back({100 + i * dx, 100 + i * dy});
  return out;
}

std::vector<ScheduleCase> cases() {
  // Along a row, then up a column; along a diagonal, a jump, then back along a row.
  std::vector<WalkSchedule::Corner> turning = path(40, 1, 0), jumping = path(30, 1, 1);
  for (long i = 1; i <= 40; ++i) turning.push_back({139, 100 - i});
  for (long i = 0; i < 30; ++i) jumping.push_back({179 - i, 129});  // 50 cells on: farther than a head reaches
  return {
      {"AlongARow", rowBands(12, 16, false), path(120, 1, 0)},
      {"DownAColumn", rowBands(12, 16, false), path(120, 0, 1)},
      {"RowsSplitAcrossBandsOnADiagonal", rowBands(8, 20, true), path(120, 1, 1)},
      {"OverlappingBandsTurning", {{-8, -8, 8, 0}, {-8, -2, 8, 6}, {-3, -8, 3, 8}, {0, 0, 0, 0}}, turning},
      {"AJumpFartherThanTheHeadReaches", rowBands(6, 10, true), jumping},
      {"OneBand", {{-4, -4, 4, 4}}, path(50, 1, 0)},
      {"OneCorner", rowBands(12, 16, false), path(1, 1, 0)},
  };
}

// At a corner every cell belongs to one band, as every cell under a head belongs to one column:
// where boxes overlap, to the first band whose box holds it.
std::size_t ownerOf(const std::vector<WalkSchedule::Box>& bands, long x, long y) {
  for (std::size_t b = 0; b < bands.size(); ++b)
    if (x >= bands[b].left && x <= bands[b].right && y >= bands[b].top && y <= bands[b].bottom) return b;
  return bands.size();
}

class WalkScheduleOrder : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(WalkScheduleOrder, CellsAndBandsSeeTheCornersInOrder) {
  const ScheduleCase& c = GetParam();
  const std::size_t machine = gpu::workerThreadCount();
  for (const std::size_t threads : {machine, std::size_t{3}, std::size_t{1}}) {
    gpu::setWorkerThreadCount(threads);
    constexpr long kSide = 512;
    // The last corner that worked on each cell, and on each band; a piece that finds either past
    // its own corner, or another piece on its cells, ran out of order.
    std::vector<long> cellCorner(kSide * kSide, -1), bandCorner(c.bands.size(), -1);
    std::vector<std::atomic<int>> busy(kSide * kSide);
    std::atomic<int> wrong{0};
    std::atomic<std::size_t> pieces{0};
    WalkSchedule(c.bands, c.corners).run([&](std::size_t b, std::size_t k) {
      const WalkSchedule::Box& box = c.bands[b];
      const WalkSchedule::Corner& at = c.corners[k];
      if (bandCorner[b] != static_cast<long>(k) - 1) ++wrong;
      bandCorner[b] = static_cast<long>(k);
      for (long y = box.top; y <= box.bottom; ++y)
        for (long x = box.left; x <= box.right; ++x) {
          if (ownerOf(c.bands, x, y) != b) continue;
          const std::size_t cell = static_cast<std::size_t>((at.y + y) * kSide + at.x + x);
          if (busy[cell].fetch_add(1) != 0) ++wrong;
          if (cellCorner[cell] > static_cast<long>(k)) ++wrong;
          cellCorner[cell] = static_cast<long>(k);
          busy[cell].fetch_sub(1);
        }
      ++pieces;
    });
    EXPECT_EQ(wrong.load(), 0) << threads << " threads";
    EXPECT_EQ(pieces.load(), c.bands.size() * c.corners.size()) << threads << " threads";
  }
  gpu::setWorkerThreadCount(machine);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkScheduleOrder, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

// A piece that throws ends the walk with its exception: the pieces waiting for it are given up,
// and none is left waiting.
TEST(WalkSchedule, APieceThatThrowsEndsTheWalk) {
  const std::vector<WalkSchedule::Box> bands = rowBands(8, 10, true);
  const std::vector<WalkSchedule::Corner> corners = path(60, 1, 1);
  std::atomic<std::size_t> after{0};
  EXPECT_THROW(WalkSchedule(bands, corners).run([&](std::size_t b, std::size_t k) {
    if (k == 20 && b == 3) throw std::runtime_error("piece");
    if (k > 30) ++after;
  }),
               std::runtime_error);
  EXPECT_EQ(after.load(), 0u);
  std::atomic<std::size_t> pieces{0};
  WalkSchedule(bands, corners).run([&](std::size_t, std::size_t) { ++pieces; });
  EXPECT_EQ(pieces.load(), bands.size() * corners.size());
}

}  // namespace
