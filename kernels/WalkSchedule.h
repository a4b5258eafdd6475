#pragma once
// The order in which a walk's work may run side by side. A head's columns fall into bands, each
// band meeting the cells of a box about the corner the head stands on; the work of a band at a
// corner reads and writes only its own columns and those cells. So two pieces of work whose boxes
// do not overlap may run at once, and the result is that of the corners one after another as long
// as each band takes its corners in order and each cell is met in the order of the corners. A band
// need not wait for the whole head to finish a corner: along a row the bands move on each in its
// own lane, and across the rows the work goes on as a wave.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "gpu/Parallel.h"

namespace kernels {

class WalkSchedule {
 public:
  // The cells a band meets, as offsets from the corner the head stands on (all four inclusive).
  struct Box {
    long left = 0, top = 0, right = -1, bottom = -1;
  };
  struct Corner {
    long x = 0, y = 0;
  };

  WalkSchedule(const std::vector<Box>& bands, const std::vector<Corner>& corners) : bands_(bands), corners_(corners) {}

  // Calls work(band, corner) once for every band and corner, each band's corners in order, two
  // calls at once only where their boxes lie apart at their corners. The result is that of every
  // band at the first corner, then every band at the next, and so on.
  template <class Work>
  void run(Work&& work) {
    const std::size_t bands = bands_.size(), corners = corners_.size();
    if (bands <= 1 || corners == 0 || gpu::workerThreadCount() == 1) {
      for (std::size_t c = 0; c < corners; ++c)
        for (std::size_t b = 0; b < bands; ++b) work(b, c);
      return;
    }
    findNeighbours();
    progress_ = std::make_unique<Count[]>(bands);
    finished_ = std::make_unique<Count[]>(corners);
    abandoned_.store(false, std::memory_order_relaxed);
    // Handed out corner by corner, each corner's bands in order: whatever a piece waits for has a
    // smaller number, and is already running.
    gpu::parallelForInOrder(0, bands * corners, [&](std::size_t first, std::size_t end) {
      for (std::size_t t = first; t < end; ++t) {
        const std::size_t c = t / bands, b = t % bands;
        for (int turns = 0; !ready(b, c); ++turns) gpu::waitATurn(turns);
        if (abandoned_.load(std::memory_order_acquire)) {
          done(b, c);
          continue;
        }
        try {
          work(b, c);
        } catch (...) {
          // The pieces that wait for this one, and those the loop no longer starts, are given up.
          abandoned_.store(true, std::memory_order_release);
          done(b, c);
          throw;
        }
        done(b, c);
      }
    });
  }

 private:
  // How many corners back a piece looks for overlapping work still running: beyond that it waits
  // for every band to be done.
  static constexpr std::size_t kLookBack = 4;

  bool meet(std::size_t b1, std::size_t c1, std::size_t b2, std::size_t c2) const {
    const Box &p = bands_[b1], &q = bands_[b2];
    const Corner &u = corners_[c1], &v = corners_[c2];
    return u.x + p.left <= v.x + q.right && v.x + q.left <= u.x + p.right && u.y + p.top <= v.y + q.bottom &&
           v.y + q.top <= u.y + p.bottom;
  }

  // Whether band b may work at corner c: it has done the corners before, and every piece at an
  // earlier corner whose box overlaps is done.
  bool ready(std::size_t b, std::size_t c) const {
    if (abandoned_.load(std::memory_order_acquire)) return true;
    if (progress_[b].n.load(std::memory_order_acquire) < c) return false;
    if (c >= kLookBack && finished_[c - kLookBack].n.load(std::memory_order_acquire) < bands_.size()) return false;
    for (std::size_t earlier = c >= kLookBack ? c - kLookBack + 1 : 0; earlier < c; ++earlier)
      for (std::size_t i = neighbourStart_[b]; i < neighbourStart_[b + 1]; ++i) {
        const std::size_t other = neighbour_[i];
        if (meet(other, earlier, b, c) && progress_[other].n.load(std::memory_order_acquire) <= earlier) return false;
      }
    return true;
  }

  // For each band, the other bands whose boxes may overlap its own at corners less than kLookBack
  // apart: those whose rows and columns come within as many steps as the walk takes there at most.
  void findNeighbours() {
    long step = 0;
    for (std::size_t c = 1; c < corners_.size(); ++c)
      step = std::max({step, std::abs(corners_[c].x - corners_[c - 1].x), std::abs(corners_[c].y - corners_[c - 1].y)});
    const long reach = step * static_cast<long>(kLookBack - 1);
    neighbourStart_.assign(1, 0);
    neighbour_.clear();
    for (std::size_t b = 0; b < bands_.size(); ++b) {
      const Box& q = bands_[b];
      for (std::size_t other = 0; other < bands_.size(); ++other) {
        const Box& p = bands_[other];
        if (other != b && p.left <= q.right + reach && q.left <= p.right + reach && p.top <= q.bottom + reach &&
            q.top <= p.bottom + reach)
          neighbour_.push_back(other);
      }
      neighbourStart_.push_back(neighbour_.size());
    }
  }

  void done(std::size_t b, std::size_t c) {
    progress_[b].n.store(c + 1, std::memory_order_release);
    finished_[c].n.fetch_add(1, std::memory_order_acq_rel);
  }

  const std::vector<Box>& bands_;
  const std::vector<Corner>& corners_;
  std::vector<std::size_t> neighbourStart_, neighbour_;  // band b's: neighbour_[neighbourStart_[b]] on
  // A count that threads wait on, on a cache line of its own: a band's progress written on one
  // thread is not to make every thread reading another band's read it again from memory.
  struct alignas(64) Count {
    std::atomic<std::size_t> n{0};
  };
  std::unique_ptr<Count[]> progress_;  // the corners each band has done
  std::unique_ptr<Count[]> finished_;  // the bands done at each corner
  std::atomic<bool> abandoned_{false};
};

}  // namespace kernels
