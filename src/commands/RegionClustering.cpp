/*
 * Decides which rectangles to snapshot for a set of rectangles, and passes each chosen rectangle
 * to the caller's function. The constructor precomputes two n-by-n tables: whether each pair
 * intersects and the area they share. findGroups builds neighbour lists from these tables and
 * flags members in done_. The phases of run() share done_, so each phase sees only what earlier
 * phases left. snapshot() is the only path to the caller's function; it skips rectangles already
 * taken and refuses everything after one refusal.
 */
#include "commands/RegionClustering.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/Fatal.h"

namespace tessivarium {
namespace {

// The area both rectangles cover (0 when they only touch or are apart).
double commonArea(const graphics::Rect& a, const graphics::Rect& b) { return a.intersection(b).area(); }

// Sum of the areas less the pairwise intersections.
double coveredArea(const RegionClustering::Cluster& rects) {
  double s = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    s += rects[i].area();
    for (std::size_t j = i + 1; j < rects.size(); ++j) s -= commonArea(rects[i], rects[j]);
  }
  return s;
}

}  // namespace

RegionClustering::RegionClustering(std::vector<graphics::Rect> rects, Snapshot snapshot)
    : rects_(std::move(rects)), snapshot_(std::move(snapshot)), done_(rects_.size(), false) {
  if (!snapshot_) foundation::fatalError("RegionClustering: no snapshot function");
  const std::size_t n = rects_.size();
  // The tables stay empty here, so meets() and common() must not be reached; run() takes its
  // single-snapshot path for this size instead.
  if (n > kMaxGroupedRects) return;  // never grouped
  areas_.resize(n);
  meets_.assign(n * n, 0);
  common_.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    areas_[i] = rects_[i].area();
    // Starting at j = i fills the diagonal too: a non-empty rectangle meets itself, which puts it
    // in its own neighbour list in findGroups.
    for (std::size_t j = i; j < n; ++j) {
      const graphics::Rect both = rects_[i].intersection(rects_[j]);
      const char meet = both.isEmpty() ? 0 : 1;
      const double area = both.area();
      meets_[i * n + j] = meets_[j * n + i] = meet;
      common_[i * n + j] = common_[j * n + i] = area;
    }
  }
}

bool RegionClustering::snapshot(const graphics::Rect& rect) {
  if (refused_) return false;
  // A rectangle taken before counts as taken again, so identical groups cost one call of the
  // function.
  if (std::find(taken_.begin(), taken_.end(), rect) != taken_.end()) return true;
  if (!snapshot_(rect)) {
    // The refusal is kept: every later call returns false without asking the function.
    refused_ = true;
    return false;
  }
  taken_.push_back(rect);
  return true;
}

bool RegionClustering::run() {
  intervals_.clear();
  const double start = foundation::monotonicSeconds();
  if (rects_.size() > kMaxGroupedRects) {
    const bool made = snapshot(getBounds(rects_));
    intervals_.push_back(foundation::monotonicSeconds() - start);
    return made;
  }
  double phaseStart = start;
  auto phaseEnd = [&] {
    const double now = foundation::monotonicSeconds();
    intervals_.push_back(now - phaseStart);
    phaseStart = now;
  };

  // handlesClustors is false both when no cluster is left and on a refusal, so the next line tells
  // the two apart.
  while (handlesClustors(3)) {
  }
  if (refused_) return false;
  phaseEnd();

  // Without a refusal the cluster loop ended with every neighbour list shorter than 3, so each
  // list found here holds two rectangles.
  for (const Cluster& pair : findClustors(2)) {
    // Example: two 10x10 squares overlapping by 5x10 cover 100 + 100 - 50 = 150 of a 15x10 bounds,
    // coverage 1.0, so they take one snapshot of the bounds.
    if (getSurface(pair) > 0.8) {
      if (!snapshot(getBounds(pair))) return false;
    } else {
      for (const graphics::Rect& rect : pair)
        if (!snapshot(rect)) return false;
    }
  }
  phaseEnd();

  for (std::size_t i = 0; i < rects_.size(); ++i)
    if (!done_[i] && !snapshot(rects_[i])) return false;
  phaseEnd();
  // The fourth interval is the whole run, measured from the same start as the first phase.
  intervals_.push_back(foundation::monotonicSeconds() - start);
  return true;
}

std::vector<RegionClustering::Group> RegionClustering::findGroups(std::size_t size) {
  const std::size_t n = rects_.size();
  std::vector<std::vector<std::size_t>> neighbours(n);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (done_[i]) continue;
    for (std::size_t j = 0; j < n; ++j)
      if (!done_[j] && meets(j, i)) neighbours[i].push_back(j);
    if (neighbours[i].size() > longest) longest = neighbours[i].size();
  }
  std::vector<Group> groups;
  if (longest < size) return groups;
  // Flags set here do not exclude later lists: mutual neighbours give one cluster each.
  for (std::size_t i = 0; i < n; ++i) {
    // Only the lists of the greatest length become groups; shorter ones wait for a later call.
    if (neighbours[i].size() != longest) continue;
    // Rectangles that all overlap one another have the same list: its group is worked out once.
    const auto same = std::find_if(groups.begin(), groups.end(),
                                   [&](const Group& made) { return made.members == neighbours[i]; });
    if (same != groups.end()) {
      // The copy is returned as a group of its own, so its bounds are snapshotted once per copy
      // before deduplication.
      groups.push_back(*same);
      continue;
    }
    Group group;
    group.members = std::move(neighbours[i]);
    group.bounds = rects_[group.members.front()];
    for (std::size_t a = 0; a < group.members.size(); ++a) {
      const std::size_t m = group.members[a];
      done_[m] = true;
      group.bounds = group.bounds.united(rects_[m]);
      // Each member adds its area and subtracts its intersection with every later member, the same
      // sum coveredArea makes over the rectangles.
      group.covered += areas_[m];
      for (std::size_t b = a + 1; b < group.members.size(); ++b) group.covered -= common(m, group.members[b]);
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<RegionClustering::Cluster> RegionClustering::findClustors(std::size_t size) {
  std::vector<Cluster> clusters;
  for (const Group& group : findGroups(size)) {
    Cluster cluster;
    for (std::size_t m : group.members) cluster.push_back(rects_[m]);
    clusters.push_back(std::move(cluster));
  }
  return clusters;
}

bool RegionClustering::handlesClustors(std::size_t size) {
  std::vector<Group> groups = findGroups(size);
  if (groups.empty()) return false;
  // done_ is checked once per rectangle, before the group loop, so a rectangle that joins one
  // group is still tried against the following groups in this pass.
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    if (done_[i]) continue;
    for (Group& group : groups) {
      bool intersects = false;
      double covered = group.covered + areas_[i];
      for (std::size_t m : group.members) {
        intersects = intersects || meets(i, m);
        covered -= common(i, m);
      }
      if (!intersects) continue;
      const graphics::Rect bounds = group.bounds.united(rects_[i]);
      // Example: a group covering its 10x10 bounds fully (1.0) plus a 10x5 rectangle overlapping
      // it by 5x5 gives 125 over 15x10 = 0.83, a gain of -0.17, so it joins.
      const double gain = covered / bounds.area() - group.covered / group.bounds.area();
      // A gain that is not a number does not join.
      if (gain < 0.1) {
        group.members.push_back(i);
        group.covered = covered;
        group.bounds = bounds;
        done_[i] = true;
      }
    }
  }
  for (const Group& group : groups)
    if (!snapshot(group.bounds)) return false;
  return true;
}

double RegionClustering::getSurface(const Cluster& rects) { return coveredArea(rects) / getBounds(rects).area(); }

double RegionClustering::getSurface(const Cluster& rects, const graphics::Rect& rect) {
  double s = coveredArea(rects) + rect.area();
  for (const graphics::Rect& other : rects) s -= commonArea(rect, other);
  return s / getBounds(rects).united(rect).area();
}

bool RegionClustering::isIntersects(const Cluster& rects, const graphics::Rect& rect) {
  for (const graphics::Rect& other : rects)
    if (other.intersects(rect)) return true;
  return false;
}

graphics::Rect RegionClustering::getBounds(const Cluster& rects) {
  if (rects.empty()) foundation::fatalError("RegionClustering.getBounds: no rectangle");
  graphics::Rect bounds = rects.front();
  for (std::size_t i = 1; i < rects.size(); ++i) bounds = bounds.united(rects[i]);
  return bounds;
}

}  // namespace tessivarium
