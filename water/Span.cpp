#include "Span.h"

namespace water {

SpanStats SpanStatistics(const Storage&, int, int, double) { return {}; }
SpanStats SpanStatisticsBetween(const Storage&, double, double, double) { return {}; }
void SpanIndex::Update(const Storage&, double) {}
SpanStats SpanIndex::Stats(const Storage&, int, int) const { return {}; }
SpanStats SpanIndex::StatsBetween(const Storage&, double, double) const { return {}; }

}  // namespace water
