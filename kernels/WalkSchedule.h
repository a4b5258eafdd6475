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
#include <cstddef>
#include <memory>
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

  WalkSchedule(const std::vector<Box>& bands, const std::vector<Corner>& corners) : bands_(bands), corners_(corners) {
    // A band takes a few corners at a time, so that its columns stay with one thread for a while,
    // where no two bands' boxes overlap within those corners (along a row, say); else one at a time.
    stretch(kCornersAtATime);
    if (kCornersAtATime > 1 && bandsOverlapWithinAStretch()) stretch(1);
  }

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
    const std::size_t stretches = stretches_.size();
    progress_ = std::make_unique<Count[]>(bands);
    finished_ = std::make_unique<Count[]>(stretches);
    abandoned_.store(false, std::memory_order_relaxed);
    // A piece is a band at a stretch of corners. Handed out stretch by stretch, each stretch's
    // bands in order: whatever a piece waits for has a smaller number, and is already running.
    gpu::parallelForInOrder(0, bands * stretches, [&](std::size_t first, std::size_t end) {
      for (std::size_t t = first; t < end; ++t) {
        const std::size_t c = t / bands, b = t % bands;
        for (int turns = 0; !ready(b, c); ++turns) gpu::waitATurn(turns);
        if (abandoned_.load(std::memory_order_acquire)) {
          done(b, c);
          continue;
        }
        try {
          for (std::size_t corner = stretches_[c].first; corner < stretches_[c].end; ++corner) work(b, corner);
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
  // How many stretches back a piece looks for overlapping work still running: beyond that it waits
  // for every band to be done.
  static constexpr std::size_t kLookBack = 4;
  // The corners a band takes at a time where the bands do not overlap within them.
  static constexpr std::size_t kCornersAtATime = 4;

  // Corners first to end, and the box of their places.
  struct Stretch {
    std::size_t first = 0, end = 0;
    long left = 0, top = 0, right = 0, bottom = 0;
  };

  void stretch(std::size_t length) {
    stretches_.clear();
    for (std::size_t first = 0; first < corners_.size(); first += length) {
      Stretch s{first, std::min(corners_.size(), first + length), corners_[first].x, corners_[first].y, corners_[first].x,
                corners_[first].y};
      for (std::size_t c = first; c < s.end; ++c)
        s.left = std::min(s.left, corners_[c].x), s.top = std::min(s.top, corners_[c].y),
        s.right = std::max(s.right, corners_[c].x), s.bottom = std::max(s.bottom, corners_[c].y);
      stretches_.push_back(s);
    }
    findNeighbours();
  }

  bool bandsOverlapWithinAStretch() const {
    for (std::size_t c = 0; c < stretches_.size(); ++c)
      for (std::size_t b = 0; b < bands_.size(); ++b)
        for (std::size_t i = neighbourStart_[b]; i < neighbourStart_[b + 1]; ++i)
          if (meet(neighbour_[i], c, b, c)) return true;
    return false;
  }

  // Whether band b1 at stretch c1 and band b2 at stretch c2 may meet a cell in common.
  bool meet(std::size_t b1, std::size_t c1, std::size_t b2, std::size_t c2) const {
    const Box &p = bands_[b1], &q = bands_[b2];
    const Stretch &u = stretches_[c1], &v = stretches_[c2];
    return u.left + p.left <= v.right + q.right && v.left + q.left <= u.right + p.right && u.top + p.top <= v.bottom + q.bottom &&
           v.top + q.top <= u.bottom + p.bottom;
  }

  // Whether band b may work at stretch c: it has done the stretches before, and every piece at an
  // earlier stretch whose box overlaps is done.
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

  // For each band, the other bands whose boxes may overlap its own at stretches less than kLookBack
  // apart: those whose rows and columns come within as far as the walk goes over that many.
  void findNeighbours() {
    long reach = 0;
    for (std::size_t c = 0; c < stretches_.size(); ++c) {
      long left = stretches_[c].left, top = stretches_[c].top, right = stretches_[c].right, bottom = stretches_[c].bottom;
      for (std::size_t later = c; later < std::min(stretches_.size(), c + kLookBack); ++later)
        left = std::min(left, stretches_[later].left), top = std::min(top, stretches_[later].top),
        right = std::max(right, stretches_[later].right), bottom = std::max(bottom, stretches_[later].bottom);
      reach = std::max({reach, right - left, bottom - top});
    }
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
  std::vector<Stretch> stretches_;
  std::vector<std::size_t> neighbourStart_, neighbour_;  // band b's: neighbour_[neighbourStart_[b]] on
  // A count that threads wait on, on a cache line of its own: a band's progress written on one
  // thread is not to make every thread reading another band's read it again from memory.
  struct alignas(64) Count {
    std::atomic<std::size_t> n{0};
  };
  std::unique_ptr<Count[]> progress_;  // the stretches each band has done
  std::unique_ptr<Count[]> finished_;  // the bands done at each stretch
  std::atomic<bool> abandoned_{false};
};

}  // namespace kernels
