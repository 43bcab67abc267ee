#include "plotcore/SeriesMath.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>

#include "plotcore/PlotView.h"

namespace plotcore {

namespace {

// Lowest and highest finite value of v[0 .. n); false when there is none. Four at a time: a
// curve loaded from a week's recording passes over millions of values.
bool FiniteRange(const float* v, std::size_t n, float& lo, float& hi) {
  typedef float f4 __attribute__((vector_size(16)));
  const float inf = std::numeric_limits<float>::infinity();
  f4 a = {inf, inf, inf, inf}, b = -a;
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    f4 x;
    std::memcpy(&x, v + k, sizeof x);
    const auto finite = (x - x) == 0;  // false for NaN and the infinities
    a = (finite & (x < a)) ? x : a;
    b = (finite & (x > b)) ? x : b;
  }
  float l = std::min(std::min(a[0], a[1]), std::min(a[2], a[3]));
  float h = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
  for (; k < n; ++k) {
    const float x = v[k];
    if (!std::isfinite(x)) continue;
    l = std::min(l, x);
    h = std::max(h, x);
  }
  lo = l;
  hi = h;
  return l <= h;
}

}  // namespace

void SeriesPoints::Clear() {
  m_ranges.Clear();
  m_rangesInUse = &m_ranges;
  m_xs = m_ys = nullptr;
  m_count = 0;
  m_cursor = 0;
  m_xSorted = true;
  m_haveX = m_haveY = false;
  m_boundMinX = -1.0;
  m_boundMaxX = 1.0;
  m_boundMinY = -1.0;
  m_boundMaxY = 1.0;
}

void SeriesPoints::SetPoints(const std::vector<float>& xs, const std::vector<float>& ys) {
  Clear();
  m_viewing = false;
  m_ownXs.clear();
  m_ownYs.clear();
  ExtendPoints(xs, ys);
}

void SeriesPoints::ExtendPoints(const std::vector<float>& xs, const std::vector<float>& ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  const std::size_t from = m_count;
  if (m_viewing || n < from) {  // not an extension of our copy: load afresh
    SetPoints(xs, ys);
    return;
  }
  m_ownXs.insert(m_ownXs.end(), xs.begin() + static_cast<std::ptrdiff_t>(from),
                 xs.begin() + static_cast<std::ptrdiff_t>(n));
  m_ownYs.insert(m_ownYs.end(), ys.begin() + static_cast<std::ptrdiff_t>(from),
                 ys.begin() + static_cast<std::ptrdiff_t>(n));
  m_xs = m_ownXs.data();
  m_ys = m_ownYs.data();
  m_count = n;
  Grew(from);
}

void SeriesPoints::ViewPoints(const std::vector<float>& xs, const std::vector<float>& ys) {
  Clear();
  // Nothing of an earlier copy stays held beside the arrays viewed.
  std::vector<float>().swap(m_ownXs);
  std::vector<float>().swap(m_ownYs);
  m_viewing = true;
  ExtendView(xs, ys);
}

void SeriesPoints::ExtendView(const std::vector<float>& xs, const std::vector<float>& ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  const std::size_t from = m_count;
  if (!m_viewing || n < from) {
    ViewPoints(xs, ys);
    return;
  }
  m_xs = xs.data();
  m_ys = ys.data();
  m_count = n;
  Grew(from);
}

void SeriesPoints::ViewPoints(const std::vector<float>& xs, const std::vector<float>& ys, const ArraySummary& xSummary,
                              const ArraySummary& ySummary) {
  if (xSummary.count != xs.size() || ySummary.count != ys.size() || xs.size() != ys.size()) {
    ViewPoints(xs, ys);
    return;
  }
  Clear();
  std::vector<float>().swap(m_ownXs);
  std::vector<float>().swap(m_ownYs);
  m_viewing = true;
  m_xs = xs.data();
  m_ys = ys.data();
  m_count = xs.size();
  m_xSorted = xSummary.sorted;
  m_haveX = xSummary.finite;
  m_haveY = ySummary.finite;
  if (m_haveX) {
    m_boundMinX = xSummary.lo;
    m_boundMaxX = xSummary.hi;
  }
  if (m_haveY) {
    m_boundMinY = ySummary.lo;
    m_boundMaxY = ySummary.hi;
  }
  m_rangesInUse = &ySummary.ranges;
}

void SeriesPoints::ExtendView(const std::vector<float>& xs, const std::vector<float>& ys, const ArraySummary& xSummary,
                              const ArraySummary& ySummary) {
  // The summaries hold everything already: viewing afresh costs nothing.
  ViewPoints(xs, ys, xSummary, ySummary);
}

void SeriesPoints::ViewNothing() {
  static const std::vector<float> none;
  ViewPoints(none, none);
}

void SeriesPoints::Grew(std::size_t from) {
  const std::size_t n = m_count;
  if (n <= from) return;
  if (m_rangesInUse != &m_ranges) {  // a summary's ranges: ours start from nothing
    m_ranges.Clear();
    m_rangesInUse = &m_ranges;
  }
  m_ranges.Grow(m_ys, n);

  // Sortedness of the whole: the old part's, and the new part's including the seam.
  const std::size_t seam = from > 0 ? from - 1 : 0;
  m_xSorted = m_xSorted && IsSorted(m_xs + seam, n - seam);
  const auto widen = [n, from](const float* v, double& lo, double& hi, bool& have) {
    float a, b;
    if (!FiniteRange(v + from, n - from, a, b)) return;
    lo = have ? std::min(lo, static_cast<double>(a)) : a;
    hi = have ? std::max(hi, static_cast<double>(b)) : b;
    have = true;
  };
  widen(m_xs, m_boundMinX, m_boundMaxX, m_haveX);
  widen(m_ys, m_boundMinY, m_boundMaxY, m_haveY);
}

bool SeriesPoints::NextPoint(double& x, double& y) {
  if (m_cursor >= m_count) return false;
  x = m_xs[m_cursor];
  y = m_ys[m_cursor];
  ++m_cursor;
  return true;
}

bool SeriesPoints::PointAt(double& x, double& y, int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_count) return false;
  x = m_xs[static_cast<std::size_t>(index)];
  y = m_ys[static_cast<std::size_t>(index)];
  return true;
}

int SeriesPoints::PointCount() const {
  return m_count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(m_count);
}

long FindNearest(const float* xs, std::size_t n, double xQuery) {
  long best = -1;
  double bestDist = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = std::fabs(xQuery - static_cast<double>(xs[i]));
    if (std::isnan(d)) continue;
    if (best < 0 || d < bestDist) {
      best = static_cast<long>(i);
      bestDist = d;
    }
  }
  return best;
}

long FindNearestSorted(const float* xs, std::size_t n, double xQuery) {
  if (n == 0 || std::isnan(xQuery)) return -1;
  const auto below = [](float x, double q) { return static_cast<double>(x) < q; };
  const std::size_t at = static_cast<std::size_t>(std::lower_bound(xs, xs + n, xQuery, below) - xs);
  std::size_t pick = at;
  if (at == n || (at > 0 && std::fabs(xQuery - static_cast<double>(xs[at - 1])) <=
                                std::fabs(xQuery - static_cast<double>(xs[at])))) {
    // The point before wins ties; of equal x, the first one.
    pick = static_cast<std::size_t>(std::lower_bound(xs, xs + at, static_cast<double>(xs[at - 1]), below) - xs);
  }
  return static_cast<long>(pick);
}

namespace {

// Pixel coordinates stay within this; farther points are clipped along their segment.
constexpr double FAR = 1 << 20;

enum : unsigned { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };

inline unsigned OutCode(double fx, double fy, const ClipBox& c) {
  unsigned code = 0;
  if (fx < c.left) code |= LEFT;
  if (fx > c.right) code |= RIGHT;
  if (fy < c.top) code |= TOP;
  if (fy > c.bottom) code |= BOTTOM;
  return code;
}

inline bool IsFar(double fx, double fy) { return fx < -FAR || fx > FAR || fy < -FAR || fy > FAR; }

// Liang-Barsky against the box [-FAR, FAR]^2; false when the segment misses it.
bool ClipToFar(double& x0, double& y0, double& x1, double& y1) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 + FAR, FAR - x0, y0 + FAR, FAR - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double ox = x0, oy = y0;
  x0 = ox + t0 * dx;
  y0 = oy + t0 * dy;
  x1 = ox + t1 * dx;
  y1 = oy + t1 * dy;
  return true;
}

// Turns the pixels of one connected line into segments, a column run at a time.
struct SegmentBuilder {
  explicit SegmentBuilder(std::vector<Segment>& out) : m_out(out) {}

  void Begin(PixelPoint p) {
    m_active = true;
    m_emitted = false;
    m_col = p.x;
    m_min = m_max = m_last = p.y;
  }

  void LineTo(PixelPoint p) {
    if (p.x == m_col) {
      m_min = std::min(m_min, p.y);
      m_max = std::max(m_max, p.y);
      m_last = p.y;
      return;
    }
    NextColumn(p);
  }

  // The current run ends: its span, and the step to the new column.
  void NextColumn(PixelPoint p) {
    if (m_min != m_max) m_out.push_back({{m_col, m_min}, {m_col, m_max}});
    m_out.push_back({{m_col, m_last}, p});
    m_emitted = true;
    m_col = p.x;
    m_min = m_max = m_last = p.y;
  }

  void End() {
    if (!m_active) return;
    if (m_min != m_max) {
      m_out.push_back({{m_col, m_min}, {m_col, m_max}});
      m_emitted = true;
    }
    if (!m_emitted) m_out.push_back({{m_col, m_min}, {m_col, m_min}});
    m_active = false;
  }

  std::vector<Segment>& m_out;
  bool m_active = false, m_emitted = false;
  int m_col = 0, m_min = 0, m_max = 0, m_last = 0;
};

// Widens [lo, hi] over y[0 .. n) and notes a NaN in gap.
template <class T>
inline void WidenRange(const T* y, std::size_t n, T& lo, T& hi, bool& gap) {
  for (std::size_t k = 0; k < n; ++k) {
    const T v = y[k];
    gap |= v != v;
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
}

// Lowest and highest value of y[0 .. n), and whether one is NaN (then lo and hi mean nothing).
template <class T>
inline void ColumnRange(const T* y, std::size_t n, T& lo, T& hi, bool& gap) {
  lo = hi = y[0];
  gap = false;
  WidenRange(y, n, lo, hi, gap);
}

// The same four floats at a time: this is the one pass over the data that every paint makes,
// and the scalar loop runs at a quarter of the speed the memory allows.
template <>
inline void ColumnRange<float>(const float* y, std::size_t n, float& lo, float& hi, bool& gap) {
  typedef float f4 __attribute__((vector_size(16)));
  typedef int i4 __attribute__((vector_size(16)));
  std::size_t k = 0;
  float a = y[0], b = y[0];
  bool g = false;
  if (n >= 8) {
    f4 a0, a1;
    std::memcpy(&a0, y, sizeof a0);
    a1 = a0;
    f4 b0 = a0, b1 = a0;
    i4 g0 = {0, 0, 0, 0}, g1 = g0;
    for (; k + 8 <= n; k += 8) {
      f4 v, w;
      std::memcpy(&v, y + k, sizeof v);
      std::memcpy(&w, y + k + 4, sizeof w);
      g0 |= v != v;
      g1 |= w != w;
      a0 = v < a0 ? v : a0;
      b0 = v > b0 ? v : b0;
      a1 = w < a1 ? w : a1;
      b1 = w > b1 ? w : b1;
    }
    a0 = a1 < a0 ? a1 : a0;
    b0 = b1 > b0 ? b1 : b0;
    g0 |= g1;
    for (int j = 0; j < 4; ++j) {
      a = a0[j] < a ? a0[j] : a;
      b = b0[j] > b ? b0[j] : b;
      g |= g0[j] != 0;
    }
  }
  WidenRange(y + k, n - k, a, b, g);
  lo = a;
  hi = b;
  gap = g;
}

// ColumnRange of ys[i .. end), from the block ranges where whole blocks lie inside.
template <class T>
inline void RangeOf(const T* ys, std::size_t i, std::size_t end, const BlockRanges*, T& lo, T& hi, bool& gap) {
  ColumnRange(ys + i, end - i, lo, hi, gap);
}

template <>
inline void RangeOf<float>(const float* ys, std::size_t i, std::size_t end, const BlockRanges* r, float& lo, float& hi,
                           bool& gap) {
  constexpr std::size_t B = BlockRanges::BLOCK;
  const std::size_t b0 = (i + B - 1) / B;
  const std::size_t b1 = r ? std::min(end / B, r->lo.size()) : 0;
  if (!r || b0 + 2 > b1) {
    ColumnRange(ys + i, end - i, lo, hi, gap);
    return;
  }
  float a = r->lo[b0], b = r->hi[b0];
  bool g = false;
  for (std::size_t k = b0; k < b1; ++k) {
    const float l = r->lo[k], h = r->hi[k];
    g |= l != l;
    a = l < a ? l : a;
    b = h > b ? h : b;
  }
  const auto widen = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    float pa, pb;
    bool pg;
    ColumnRange(ys + from, to - from, pa, pb, pg);
    g |= pg;
    a = pa < a ? pa : a;
    b = pb > b ? pb : b;
  };
  widen(i, b0 * B);
  widen(b1 * B, end);
  lo = a;
  hi = b;
  gap = g;
}

inline bool InColumn(double f, int column) {
  return f > -2147483648.0 && f < 2147483648.0 && static_cast<int>(f) == column;
}

// The end of the run of points from i that lie in pixel column `column` (i does), for x that
// never decreases: by doubling steps, then bisection.
template <class FxOf>
std::size_t ColumnEnd(const FxOf& fxOf, std::size_t i, std::size_t n, int column) {
  std::size_t lo = i, hi = i + 1, stride = 1;
  while (hi < n && InColumn(fxOf(hi), column)) {
    lo = hi;
    stride *= 2;
    hi = std::min(n, lo + stride);
  }
  while (hi - lo > 1) {  // lo in the column, hi not (or the end)
    const std::size_t mid = lo + (hi - lo) / 2;
    (InColumn(fxOf(mid), column) ? lo : hi) = mid;
  }
  return hi;
}

// The first k in [0, n) with beyond(fxOf(k)), or n, for x that never decreases and a
// condition that holds from some point on.
template <class FxOf, class Beyond>
std::size_t FirstAtOrBeyond(const FxOf& fxOf, std::size_t n, const Beyond& beyond) {
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (beyond(fxOf(mid)))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

template <class T>
void ReduceLineT(const T* xs, const T* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip, bool xSorted,
                 const BlockRanges* ranges, std::vector<Segment>& out) {
  SegmentBuilder line(out);
  bool havePrev = false;
  double px = 0.0, py = 0.0;  // the previous point in pixels, unrounded
  unsigned pcode = 0;
  const double left = clip.left, right = clip.right, top = clip.top, bottom = clip.bottom;
  const double cx = map.centreX, sx = map.pxPerUnitX, cy = map.centreY, sy = map.pxPerUnitY;
  auto fxOf = [&](std::size_t k) { return (static_cast<double>(xs[k]) - cx) * sx; };
  auto fyOf = [&](double y) { return (cy - y) * sy; };

  // One point, every case.
  auto stepAt = [&](double fx, double fy) {
    if (!std::isfinite(fx) || !std::isfinite(fy)) {
      line.End();
      havePrev = false;
      pcode = 0;
      return;
    }
    const unsigned code = OutCode(fx, fy, clip);
    if (!havePrev) {
      if (code == 0) line.Begin({ToPixel(fx), ToPixel(fy)});  // a line starts with a dot
    } else if ((pcode & code) != 0) {
      line.End();  // wholly beyond one side: nothing of it shows
    } else if (!IsFar(px, py) && !IsFar(fx, fy)) {
      if (!line.m_active) line.Begin({ToPixel(px), ToPixel(py)});
      line.LineTo({ToPixel(fx), ToPixel(fy)});
    } else {
      // Rare (deep zoom): the segment goes out on its own, clipped, so that no coordinate
      // overflows.
      line.End();
      double x0 = px, y0 = py, x1 = fx, y1 = fy;
      if (ClipToFar(x0, y0, x1, y1)) out.push_back({{ToPixel(x0), ToPixel(y0)}, {ToPixel(x1), ToPixel(y1)}});
    }
    havePrev = true;
    px = fx;
    py = fy;
    pcode = code;
  };
  auto step = [&](std::size_t k) { stepAt(fxOf(k), fyOf(static_cast<double>(ys[k]))); };

  // With x sorted, the points of one pixel column are found by search and only their y is
  // scanned: a million points cost a few thousand searches and one pass over y (less with the
  // block ranges). Of the points left and right of the box, only the last before it and the
  // first after it can draw anything (a segment between two points beyond one side is left
  // out), so the rest are never looked at.
  const bool byColumn = xSorted && sx > 0;
  std::size_t i = 0, stop = n;
  if (byColumn) {
    const std::size_t first = FirstAtOrBeyond(fxOf, n, [left](double f) { return f >= left; });
    const std::size_t after = FirstAtOrBeyond(fxOf, n, [right](double f) { return f > right; });
    i = first > 0 ? first - 1 : 0;
    stop = after < n ? after + 1 : n;
  }
  while (i < stop) {
    if (byColumn) {
      const double f0 = fxOf(i);
      if (!(f0 >= left && f0 <= right)) {
        step(i++);
        continue;
      }
      const int column = static_cast<int>(f0);
      const std::size_t end = ColumnEnd(fxOf, i, stop, column);
      if (end - i <= 4) {
        while (i < end) step(i++);
        continue;
      }
      T ymin, ymax;
      bool gap;
      RangeOf(ys, i, end, ranges, ymin, ymax, gap);
      const double fa = fyOf(static_cast<double>(ymax)), fb = fyOf(static_cast<double>(ymin));
      if (gap || !std::isfinite(fa) || !std::isfinite(fb)) {
        while (i < end) step(i++);  // a gap breaks the line inside the column: point by point
        continue;
      }
      const double fyLo = std::min(fa, fb), fyHi = std::max(fa, fb);
      if (line.m_active && pcode == 0 && fyLo >= top && fyHi <= bottom) {
        const double fyLast = fyOf(static_cast<double>(ys[end - 1]));
        line.LineTo({column, static_cast<int>(fyOf(static_cast<double>(ys[i])))});
        line.m_min = std::min(line.m_min, static_cast<int>(fyLo));
        line.m_max = std::max(line.m_max, static_cast<int>(fyHi));
        line.m_last = static_cast<int>(fyLast);
        px = fxOf(end - 1);
        py = fyLast;
      } else {
        // Leaves the box (or the line starts here). Every segment inside one column is
        // vertical, so the first point, the highest, the lowest and the last cover the pixels
        // all of them cover; what lies beyond the box is clipped, as it would be point by
        // point.
        step(i);
        stepAt(f0, fa);
        stepAt(f0, fb);
        step(end - 1);
      }
      i = end;
      continue;
    }
    if (!(line.m_active && pcode == 0)) {
      step(i++);
      continue;
    }
    // Unsorted: points inside the box continuing a line, with the column run in registers
    // until the column changes.
    int col = line.m_col, mn = line.m_min, mx = line.m_max, last = line.m_last;
    for (; i < n; ++i) {
      const double fx = fxOf(i), fy = fyOf(static_cast<double>(ys[i]));
      if (!(fx >= left && fx <= right && fy >= top && fy <= bottom)) break;  // NaN too
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      px = fx;
      py = fy;
      if (ix == col) {
        mn = std::min(mn, iy);
        mx = std::max(mx, iy);
        last = iy;
        continue;
      }
      line.m_min = mn;
      line.m_max = mx;
      line.m_last = last;
      line.NextColumn({ix, iy});
      col = ix;
      mn = mx = last = iy;
    }
    line.m_min = mn;
    line.m_max = mx;
    line.m_last = last;
    if (i < n) step(i++);
  }
  line.End();
}

// The row a y value falls in, as the box and the mapping give it.
struct RowMapping {
  RowMapping(const PixelMapping& map, const ClipBox& clip)
      : cy(map.centreY),
        sy(map.pxPerUnitY),
        top(clip.top),
        bottom(clip.bottom),
        h(static_cast<long>(bottom) - top + 1) {
    // In float the row comes out as in double except within the float's error of a row's
    // edge: a few units in the last place of the centre's and the rows' pixels, taken
    // sixteen times over. Where that is no small part of a pixel (a deep zoom), double it is.
    tolerance = (std::fabs(cy) * std::fabs(sy) + std::fabs(static_cast<double>(top)) +
                 std::fabs(static_cast<double>(bottom)) + 2.0) *
                std::ldexp(1.0, -20);
    useFloat = tolerance < 0.125 && std::isfinite(tolerance);
  }
  // Whether every row that values in [lo, hi] can fall in is marked already, or known to be
  // reached by no value (or none is in the box): then such values add no dot.
  bool Covered(float lo, float hi, const unsigned char* marks) const {
    const double fa = (cy - static_cast<double>(hi)) * sy, fb = (cy - static_cast<double>(lo)) * sy;
    const double from = std::max(std::min(fa, fb), static_cast<double>(top));
    const double to = std::min(std::max(fa, fb), static_cast<double>(bottom));
    if (!(from <= to)) return !(from != from || to != to);  // NaN: not known
    const long r0 = static_cast<long>(static_cast<int>(from)) - top, r1 = static_cast<long>(static_cast<int>(to)) - top;
    return std::memchr(marks + r0, 0, static_cast<std::size_t>(r1 - r0 + 1)) == nullptr;
  }
  // The row of y counted from the top, or h (the spare row) outside the box or for NaN.
  long RowOf(double y) const {
    const double fy = (cy - y) * sy;
    const bool inside = fy >= top && fy <= bottom;
    // Inside the box, so within int range: the cast is ToPixel's.
    return inside ? static_cast<long>(static_cast<int>(fy)) - top : h;
  }
  double cy, sy;
  int top, bottom;
  long h;
  double tolerance;
  bool useFloat;
};

// Marks the rows of ys[i .. end) (the spare one for points outside the box).
template <class T>
void MarkRows(const T* ys, std::size_t i, std::size_t end, const RowMapping& m, unsigned char* marks) {
  for (; i < end; ++i) marks[static_cast<std::size_t>(m.RowOf(static_cast<double>(ys[i])))] = 1;
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// Eight at a time in double where the processor has AVX2: the same operations as RowOf, so
// the same rows, with no edge to check. Point mode passes over every visible point at each
// paint, and the pressure's quantised values leave its blocks never all covered.
__attribute__((target("avx2"))) void MarkRowsAvx2(const float* ys, std::size_t i, std::size_t end, const RowMapping& m,
                                                  unsigned char* marks) {
  typedef float f4 __attribute__((vector_size(16)));
  typedef double d4 __attribute__((vector_size(32)));
  typedef long long l4 __attribute__((vector_size(32)));
  typedef int i4 __attribute__((vector_size(16)));
  const d4 cy = {m.cy, m.cy, m.cy, m.cy}, sy = {m.sy, m.sy, m.sy, m.sy};
  const double t = m.top, b = m.bottom;
  const d4 top = {t, t, t, t}, bottom = {b, b, b, b};
  const i4 topi = {m.top, m.top, m.top, m.top};
  const int s = static_cast<int>(m.h);
  const i4 spare = {s, s, s, s};
  // No lambda here: it would not share this function's target, and at -O0 would pass these
  // vectors without AVX.
  for (; i + 8 <= end; i += 8) {
    int rows[8];
    for (int half = 0; half < 8; half += 4) {
      f4 y;
      std::memcpy(&y, ys + i + half, sizeof y);
      const d4 fy = (cy - __builtin_convertvector(y, d4)) * sy;
      const l4 inside = (fy >= top) & (fy <= bottom);  // false for NaN
      // Only the rows inside are used, so the cast of a far value means nothing.
      const i4 r = __builtin_convertvector(inside ? fy : top, i4);
      const i4 row = __builtin_convertvector(inside, i4) ? r - topi : spare;
      std::memcpy(rows + half, &row, sizeof row);
    }
    for (int k = 0; k < 8; ++k) marks[static_cast<std::size_t>(rows[k])] = 1;
  }
  for (; i < end; ++i) marks[static_cast<std::size_t>(m.RowOf(static_cast<double>(ys[i])))] = 1;
}

// Four at a time in float otherwise. A value whose float row lies within the tolerance of a
// row's edge takes the double's row.
inline void MarkRows(const float* ys, std::size_t i, std::size_t end, const RowMapping& m, unsigned char* marks) {
  if (HasAvx2()) {
    MarkRowsAvx2(ys, i, end, m, marks);
    return;
  }
  typedef float f4 __attribute__((vector_size(16)));
  typedef int i4 __attribute__((vector_size(16)));
  if (m.useFloat) {
    const float cy = static_cast<float>(m.cy), sy = static_cast<float>(m.sy), tol = static_cast<float>(m.tolerance);
    const f4 cyv = {cy, cy, cy, cy}, syv = {sy, sy, sy, sy}, tolv = {tol, tol, tol, tol};
    const f4 one = {1, 1, 1, 1};
    const float top = static_cast<float>(m.top), bottom = static_cast<float>(m.bottom);
    const f4 topv = {top, top, top, top}, bottomv = {bottom, bottom, bottom, bottom};
    const i4 topi = {m.top, m.top, m.top, m.top};
    const int spare = static_cast<int>(m.h);
    const i4 sparev = {spare, spare, spare, spare};
    const f4 half = {0.5f, 0.5f, 0.5f, 0.5f}, edge = half - tolv;
    const f4 nearTop = topv - one, nearBottom = bottomv + one;
    const auto rowsOf = [&](f4 y, i4& near) {
      const f4 fy = (cyv - y) * syv;
      const i4 r = __builtin_convertvector(fy, i4);  // truncates, as the cast does
      const f4 d = fy - __builtin_convertvector(r, f4);
      // |d| within the tolerance of 0 or 1: a row's edge. Only near the box, so that far
      // values (whose cast means nothing) never come here.
      const f4 ad = d < 0 ? -d : d;
      const f4 fromMiddle = ad < half ? half - ad : ad - half;
      near = (fromMiddle > edge) & (fy >= nearTop) & (fy <= nearBottom);
      const i4 inside = (fy >= topv) & (fy <= bottomv) & ~near;  // false for NaN
      return inside ? r - topi : sparev;
    };
    for (; i + 8 <= end; i += 8) {
      f4 y0, y1;
      std::memcpy(&y0, ys + i, sizeof y0);
      std::memcpy(&y1, ys + i + 4, sizeof y1);
      i4 near0, near1;
      const i4 row0 = rowsOf(y0, near0), row1 = rowsOf(y1, near1);
      marks[static_cast<std::size_t>(row0[0])] = 1;
      marks[static_cast<std::size_t>(row0[1])] = 1;
      marks[static_cast<std::size_t>(row0[2])] = 1;
      marks[static_cast<std::size_t>(row0[3])] = 1;
      marks[static_cast<std::size_t>(row1[0])] = 1;
      marks[static_cast<std::size_t>(row1[1])] = 1;
      marks[static_cast<std::size_t>(row1[2])] = 1;
      marks[static_cast<std::size_t>(row1[3])] = 1;
      const i4 near = near0 | near1;
      if (near[0] | near[1] | near[2] | near[3])
        for (std::size_t k = 0; k < 8; ++k)
          marks[static_cast<std::size_t>(m.RowOf(static_cast<double>(ys[i + k])))] = 1;
    }
  }
  for (; i < end; ++i) marks[static_cast<std::size_t>(m.RowOf(static_cast<double>(ys[i])))] = 1;
}

// MarkRows over a column's points, leaving out the whole blocks whose range holds only rows
// marked already: in a dense column most blocks add nothing after the first few, and are not
// read at all.
template <class T>
void MarkColumn(const T* ys, std::size_t i, std::size_t end, const RowMapping& m, unsigned char* marks,
                const BlockRanges*) {
  MarkRows(ys, i, end, m, marks);
}

template <>
void MarkColumn<float>(const float* ys, std::size_t i, std::size_t end, const RowMapping& m, unsigned char* marks,
                       const BlockRanges* ranges) {
  constexpr std::size_t B = BlockRanges::BLOCK;
  const std::size_t b0 = (i + B - 1) / B;
  const std::size_t b1 = ranges ? std::min(end / B, ranges->lo.size()) : 0;
  if (b0 >= b1) {
    MarkRows(ys, i, end, m, marks);
    return;
  }
  MarkRows(ys, i, b0 * B, m, marks);
  for (std::size_t b = b0; b < b1; ++b) {
    const float lo = ranges->lo[b], hi = ranges->hi[b];
    if (lo == lo && m.Covered(lo, hi, marks)) continue;  // a NaN lo: the block holds one
    MarkRows(ys, b * B, (b + 1) * B, m, marks);
  }
  MarkRows(ys, b1 * B, end, m, marks);
}

// With x sorted, a column at a time: its points mark their rows in a column of bytes without
// a branch each, and the marked pixels are read off top to bottom. The same pixels as the
// general way, in another order.
//
// A row is 1 once a point of the column falls in it. Where the series' values are known, the
// rows none of them reaches start as 2 rather than 0: a block's range is then covered as soon
// as the rows its values can reach are marked, however far apart they lie (a quantised
// reading leaves rows between its values that stay empty). Only a 1 is a dot.
template <class T>
void ReduceDotsByColumn(const T* xs, const T* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                        const BlockRanges* ranges, std::vector<PixelPoint>& out) {
  const long h = static_cast<long>(clip.bottom) - clip.top + 1;
  const std::size_t rowCount = static_cast<std::size_t>(h);
  static thread_local std::vector<unsigned char> marks, empty;
  const RowMapping rows(map, clip);
  // The last byte takes the points outside.
  if (ranges && ranges->valuesKnown && !ranges->values.empty()) {
    empty.assign(rowCount + 1, 2);
    empty[rowCount] = 0;
    for (float v : ranges->values) empty[static_cast<std::size_t>(rows.RowOf(static_cast<double>(v)))] = 0;
  } else {
    empty.assign(rowCount + 1, 0);
  }
  marks = empty;
  const double cx = map.centreX, sx = map.pxPerUnitX;
  const double left = clip.left, right = clip.right;
  const auto fxOf = [&](std::size_t k) { return (static_cast<double>(xs[k]) - cx) * sx; };
  // Only the points inside the box's columns are looked at.
  const std::size_t stop = FirstAtOrBeyond(fxOf, n, [right](double f) { return f > right; });
  for (std::size_t i = FirstAtOrBeyond(fxOf, n, [left](double f) { return f >= left; }); i < stop;) {
    const double f0 = fxOf(i);
    if (!(f0 >= left && f0 <= right)) {
      ++i;
      continue;
    }
    const int column = static_cast<int>(f0);
    const std::size_t end = ColumnEnd(fxOf, i, stop, column);
    MarkColumn(ys, i, end, rows, marks.data(), ranges);
    i = end;
    // Eight rows a step where none of them is a dot.
    constexpr std::uint64_t DOTS = 0x0101010101010101ull;
    for (std::size_t row = 0; row < rowCount;) {
      if (row + 8 <= rowCount) {
        std::uint64_t eight;
        std::memcpy(&eight, marks.data() + row, sizeof eight);
        if (!(eight & DOTS)) {
          row += 8;
          continue;
        }
      }
      if (marks[row] == 1) {
        marks[row] = empty[row];
        out.push_back({column, static_cast<int>(clip.top + static_cast<long>(row))});
      }
      ++row;
    }
  }
}

template <class T>
void ReduceDotsT(const T* xs, const T* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                 std::vector<PixelPoint>& out, bool xSorted, const BlockRanges* ranges) {
  const long w = static_cast<long>(clip.right) - clip.left + 1;
  const long h = static_cast<long>(clip.bottom) - clip.top + 1;
  if (w <= 0 || h <= 0) return;
  if (xSorted && map.pxPerUnitX > 0) {
    ReduceDotsByColumn(xs, ys, n, map, clip, ranges, out);
    return;
  }
  // One byte per pixel of the box: each dot is drawn once, in the order first seen.
  const bool useSeen = w * h <= (1L << 26);
  static thread_local std::vector<unsigned char> seen;
  seen.assign(useSeen ? static_cast<std::size_t>(w * h) : 0, 0);
  const double cx = map.centreX, sx = map.pxPerUnitX, cy = map.centreY, sy = map.pxPerUnitY;
  const double left = clip.left, right = clip.right, top = clip.top, bottom = clip.bottom;
  for (std::size_t i = 0; i < n; ++i) {
    const double fx = (static_cast<double>(xs[i]) - cx) * sx;
    const double fy = (cy - static_cast<double>(ys[i])) * sy;
    if (!(fx >= left && fx <= right && fy >= top && fy <= bottom)) continue;  // also drops NaN
    // Inside the box, so within int range: the cast is ToPixel's.
    const PixelPoint p{static_cast<int>(fx), static_cast<int>(fy)};
    if (useSeen) {
      unsigned char& mark = seen[static_cast<std::size_t>((p.y - clip.top) * w + (p.x - clip.left))];
      if (mark) continue;
      mark = 1;
    } else if (!out.empty() && out.back() == p) {
      continue;
    }
    out.push_back(p);
  }
}

}  // namespace

void ReduceLine(const float* xs, const float* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                std::vector<Segment>& out, bool xSorted, const BlockRanges* ranges) {
  ReduceLineT(xs, ys, n, map, clip, xSorted, ranges, out);
}
void ReduceLine(const double* xs, const double* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                std::vector<Segment>& out, bool xSorted) {
  ReduceLineT(xs, ys, n, map, clip, xSorted, static_cast<const BlockRanges*>(nullptr), out);
}

void BlockRanges::Grow(const float* ys, std::size_t n) {
  const std::size_t firstNew = lo.size();
  for (std::size_t k = firstNew; (k + 1) * BLOCK <= n; ++k) {
    float a, b;
    bool gap;
    ColumnRange(ys + k * BLOCK, BLOCK, a, b, gap);
    lo.push_back(gap ? std::numeric_limits<float>::quiet_NaN() : a);
    hi.push_back(b);
  }
  if (valuesKnown && lo.size() > firstNew) TrackValues(ys, firstNew);
}

namespace {

// The slot of a value's bits in the value table of TrackValues: the top 12 bits of their
// product with a large odd constant.
constexpr std::uint32_t HASH_FACTOR = 0x9E3779B1u;
constexpr int HASH_SHIFT = 20;

// How many of y[0 .. n), eight at a time, are NaN or sit in the first slot their hash names
// (the values a table holds already, but for the few a collision moved on): most of a long
// series, once its values are known, which then costs a gathered look-up per eight values.
__attribute__((target("avx2"))) std::size_t KnownInFirstSlots(const float* y, std::size_t n,
                                                              const std::uint32_t* slots) {
  typedef unsigned u8 __attribute__((vector_size(32)));
  typedef float f8 __attribute__((vector_size(32)));
  const std::uint32_t g = HASH_FACTOR;
  const u8 factor = {g, g, g, g, g, g, g, g};
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    u8 bits;
    std::memcpy(&bits, y + i, sizeof bits);
    const f8 v = reinterpret_cast<f8>(bits);
    const u8 slot = (bits * factor) >> HASH_SHIFT;
    const __m256i held = _mm256_i32gather_epi32(reinterpret_cast<const int*>(slots), reinterpret_cast<__m256i>(slot), 4);
    const u8 fine = (reinterpret_cast<u8>(held) == bits) | reinterpret_cast<u8>(v != v);
    if (_mm256_movemask_epi8(reinterpret_cast<__m256i>(fine)) != -1) break;
  }
  return i;
}

}  // namespace

void BlockRanges::TrackValues(const float* ys, std::size_t fromBlock) {
  // An open-addressed set of the values' bits, four times the values' room: the values known
  // already, then each new one looked up once (a run of equal ones once). No NaN goes in, so
  // a NaN's pattern marks an empty slot.
  constexpr std::uint32_t EMPTY = 0xffffffffu;
  constexpr std::size_t SLOTS = 4 * MAX_VALUES, MASK = SLOTS - 1;
  static_assert(SLOTS == std::size_t{1} << (32 - HASH_SHIFT) && SLOTS >= MAX_VALUES + BLOCK);
  static thread_local std::vector<std::uint32_t> table;
  table.assign(SLOTS, EMPTY);
  std::uint32_t* const slots = table.data();
  const std::size_t known = values.size();
  std::size_t count = 0;
  const auto insert = [slots, &count](std::uint32_t bits) {
    for (std::size_t h = (bits * HASH_FACTOR) >> HASH_SHIFT;; h = (h + 1) & MASK) {
      if (slots[h] == bits) return false;
      if (slots[h] == EMPTY) {
        slots[h] = bits;
        ++count;
        return true;
      }
    }
  };
  const auto bitsOf = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (float v : values) insert(bitsOf(v));
  const bool avx2 = HasAvx2();
  for (std::size_t k = fromBlock; k < lo.size(); ++k) {
    if (lo[k] == hi[k]) {  // one value all through (a NaN lo never equals)
      if (insert(bitsOf(lo[k]))) values.push_back(lo[k]);
    } else {
      const float* y = ys + k * BLOCK;
      std::uint32_t last = EMPTY;
      for (std::size_t i = 0; i < BLOCK;) {
        if (avx2) i += KnownInFirstSlots(y + i, BLOCK - i, slots);
        // The next eight one at a time: a new value, or one a collision moved on.
        for (const std::size_t stop = std::min(BLOCK, i + 8); i < stop; ++i) {
          const std::uint32_t bits = bitsOf(y[i]);
          if (bits == last) continue;
          last = bits;
          if (y[i] == y[i] && insert(bits)) values.push_back(y[i]);
        }
      }
    }
    if (count > MAX_VALUES) {
      std::vector<float>().swap(values);
      valuesKnown = false;
      return;
    }
  }
  std::sort(values.begin() + static_cast<std::ptrdiff_t>(known), values.end());
  std::inplace_merge(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(known), values.end());
}

void ArraySummary::Grow(const float* v, std::size_t n) {
  if (n <= count) return;
  const std::size_t from = count, seam = from > 0 ? from - 1 : 0;
  sorted = sorted && IsSorted(v + seam, n - seam);
  // The finite range from the block ranges where a block is all finite (both of its ends
  // are), from the values elsewhere: one pass over the values in all.
  const std::size_t firstNew = ranges.lo.size();
  ranges.Grow(v, n);
  const auto widen = [this](float a, float b) {
    lo = finite ? std::min(lo, a) : a;
    hi = finite ? std::max(hi, b) : b;
    finite = true;
  };
  const auto scan = [&](std::size_t a, std::size_t b) {
    float l, h;
    if (a < b && FiniteRange(v + a, b - a, l, h)) widen(l, h);
  };
  // Blocks completed now may hold values counted before: counting them again changes nothing.
  constexpr std::size_t B = BlockRanges::BLOCK;
  for (std::size_t k = firstNew; k < ranges.lo.size(); ++k) {
    const float l = ranges.lo[k], h = ranges.hi[k];
    if (std::isfinite(l) && std::isfinite(h))
      widen(l, h);
    else
      scan(k * B, (k + 1) * B);
  }
  scan(std::max(from, ranges.lo.size() * B), n);
  count = n;
}

bool IsSorted(const float* xs, std::size_t n) {
  if (n > 0 && xs[0] != xs[0]) return false;
  // A chunk at a time without a branch per value, so that the loop runs four values a step.
  for (std::size_t i = 1; i < n;) {
    const std::size_t end = std::min(n, i + 4096);
    bool bad = false;
    for (; i < end; ++i) bad |= !(xs[i - 1] <= xs[i]);  // NaN also ends it
    if (bad) return false;
  }
  return true;
}
void ReduceDots(const float* xs, const float* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                std::vector<PixelPoint>& out, bool xSorted, const BlockRanges* ranges) {
  ReduceDotsT(xs, ys, n, map, clip, out, xSorted, ranges);
}
void ReduceDots(const double* xs, const double* ys, std::size_t n, const PixelMapping& map, const ClipBox& clip,
                std::vector<PixelPoint>& out) {
  ReduceDotsT(xs, ys, n, map, clip, out, false, static_cast<const BlockRanges*>(nullptr));
}

namespace {

// Rows of bits, a bit a pixel (bit j of word q is x = 64 q + j).
using Word = std::uint64_t;
constexpr long WORD_BITS = 64;

// out |= in moved k pixels to the right (toward higher x), over `words` words.
void OrShifted(const Word* in, long k, Word* out, std::size_t words) {
  const std::size_t q = static_cast<std::size_t>(k / WORD_BITS);
  const int r = static_cast<int>(k % WORD_BITS);
  for (std::size_t i = words; i-- > q;) {
    Word v = in[i - q] << r;
    if (r && i > q) v |= in[i - q - 1] >> (WORD_BITS - r);
    out[i] |= v;
  }
}

// The first x at or after `from` (below w) whose bit is `set`; w when there is none.
long NextBit(const Word* row, long from, long w, bool set) {
  const Word flip = set ? 0 : ~Word{0};
  for (long q = from / WORD_BITS; q * WORD_BITS < w; ++q) {
    Word v = row[q] ^ flip;
    if (q == from / WORD_BITS) v &= ~Word{0} << (from % WORD_BITS);
    if (v) return std::min(w, q * WORD_BITS + __builtin_ctzll(v));
  }
  return w;
}

}  // namespace

void StampRuns(const std::vector<PixelPoint>& dots, const std::vector<PixelPoint>& stamp, std::vector<PixelRun>& out) {
  if (dots.empty() || stamp.empty()) return;
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  for (const PixelPoint& p : dots) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  int sl = 0, sr = 0, st = 0, sb = 0;
  for (const PixelPoint& o : stamp) {
    sl = std::min(sl, o.x);
    sr = std::max(sr, o.x);
    st = std::min(st, o.y);
    sb = std::max(sb, o.y);
  }
  // The box of the stamped pixels: x from left + sl, y from top + st.
  const long w = static_cast<long>(right) - left + sr - sl + 1;
  const long h = static_cast<long>(bottom) - top + sb - st + 1;
  const long dotRows = static_cast<long>(bottom) - top + 1;
  const std::size_t words = static_cast<std::size_t>((w + WORD_BITS - 1) / WORD_BITS);
  // The dots a bit each, at x - left; a dense plot has tens of thousands of them, and a wide
  // pen's stamp as many pixels again for each, most of them stamped many times over. So the
  // stamp is laid row by row: each of its rows is a few runs, and a run laid at every dot of
  // a row is that row's bits spread over the run's length, a word at a time.
  static thread_local std::vector<Word> dotBits, bits, spread;
  static thread_local std::vector<unsigned char> rowHasDots;
  dotBits.assign(static_cast<std::size_t>(dotRows) * words, 0);
  rowHasDots.assign(static_cast<std::size_t>(dotRows), 0);
  for (const PixelPoint& p : dots) {
    const long x = static_cast<long>(p.x) - left, y = static_cast<long>(p.y) - top;
    dotBits[static_cast<std::size_t>(y) * words + static_cast<std::size_t>(x / WORD_BITS)] |= Word{1} << (x % WORD_BITS);
    rowHasDots[static_cast<std::size_t>(y)] = 1;
  }
  std::vector<PixelPoint> offsets(stamp);
  std::sort(offsets.begin(), offsets.end(),
            [](const PixelPoint& a, const PixelPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  bits.assign(static_cast<std::size_t>(h) * words, 0);
  spread.resize(words);
  for (std::size_t k = 0; k < offsets.size();) {
    // One run of the stamp: offsets.y, from x = a to b.
    const int dy = offsets[k].y, a = offsets[k].x;
    int b = a;
    for (++k; k < offsets.size() && offsets[k].y == dy && offsets[k].x == b + 1; ++k) b = offsets[k].x;
    const long length = static_cast<long>(b) - a + 1;
    for (long y = 0; y < dotRows; ++y) {
      if (!rowHasDots[static_cast<std::size_t>(y)]) continue;
      std::fill(spread.begin(), spread.end(), 0);
      OrShifted(dotBits.data() + static_cast<std::size_t>(y) * words, static_cast<long>(a) - sl, spread.data(), words);
      // Spread over the run's length by doubling: each bit then covers `done` pixels.
      for (long done = 1; done < length;) {
        const long more = std::min(done, length - done);
        OrShifted(spread.data(), more, spread.data(), words);
        done += more;
      }
      Word* target = bits.data() + static_cast<std::size_t>(y + dy - st) * words;
      for (std::size_t i = 0; i < words; ++i) target[i] |= spread[i];
    }
  }
  for (long y = 0; y < h; ++y) {
    const Word* row = bits.data() + static_cast<std::size_t>(y) * words;
    for (long x = 0; (x = NextBit(row, x, w, true)) < w;) {
      const long end = NextBit(row, x, w, false);
      out.push_back({static_cast<int>(left + sl + x), static_cast<int>(top + st + y), static_cast<int>(end - x)});
      x = end;
    }
  }
}

}  // namespace plotcore
