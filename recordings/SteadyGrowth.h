// Appending to a long float series without the pause of one big reallocation. A vector that
// doubles copies all of itself at once, tens of milliseconds at millions of samples, and then
// holds up to twice the room it needs. Here, ahead of need, a buffer an eighth larger is filled
// a slice per append and takes over once it holds everything; the old buffer goes back to the
// system a slice per append as well. Short series simply grow as vectors do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SteadyGrowth {
 public:
  SteadyGrowth() = default;
  // A copied or assigned series starts afresh: a half-filled buffer belongs to the old contents.
  SteadyGrowth(const SteadyGrowth&) noexcept {}
  SteadyGrowth& operator=(const SteadyGrowth&) noexcept {
    Reset();
    return *this;
  }
  SteadyGrowth(SteadyGrowth&&) noexcept = default;
  SteadyGrowth& operator=(SteadyGrowth&&) noexcept = default;

  // Appends x to v; v must change by nothing but these calls, or Reset() first.
  void Append(std::vector<float>& v, float x) {
    // Most appends: room to spare and nothing under way.
    if (m_next.capacity() == 0 && (v.size() + v.capacity() / 32 < v.capacity() || (m_sized && v.size() < v.capacity()))) {
      v.push_back(x);
      return;
    }
    AppendSlow(v, x);
  }
  // Whether the next n appends to v would each simply take a place v has: then they may be
  // written into v directly (resize and fill) instead.
  bool TakesPlainly(const std::vector<float>& v, size_t n) const {
    const size_t last = v.size() + n;  // the size after them
    return m_next.capacity() == 0 && last <= v.capacity() &&
           (n == 0 || last - 1 + v.capacity() / 32 < v.capacity() || m_sized);
  }
  // v was changed otherwise (filtered, replaced, reserved): forget the half-filled buffer.
  void Reset();
  // v was just given room for all the values it is going to get (a reader that knows the
  // count): no larger buffer is started while that room lasts.
  void Sized() {
    Reset();
    m_sized = true;
  }

  // Series below this many values grow as vectors do.
  static constexpr size_t STEADY_FROM = size_t{1} << 16;

 private:
  void AppendSlow(std::vector<float>& v, float x);
  void ReleaseSlice();

  std::vector<float> m_next;  // the larger buffer being filled, or the old one going back
  size_t m_moved = 0;         // values already copied into m_next
  bool m_releasing = false;   // m_next is the old buffer
  size_t m_released = 0;      // bytes of it handed back, from its end
  bool m_sized = false;       // see Sized(); ends once the room is full
};

// The whole pages that lie within `count` floats from `data`, as addresses [begin, end); empty
// (begin >= end) where no page lies wholly within.
struct WholePageSpan {
  uintptr_t begin = 0, end = 0;
};
WholePageSpan WholePages(const float* data, size_t count);

// Advice (madvise) on the whole pages that lie within `count` floats from `data`: only a hint,
// so a refusal changes nothing. Long series ask for huge pages, which fault in 2 MB at a time.
void AdviseWholePages(const float* data, size_t count, int advice);
