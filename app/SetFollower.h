#pragma once

#include <functional>

#include "live/TickParts.h"
#include "recordings/RecordingSet.h"

// A view's subscription to the recording set. What following the live recording's new
// samples costs can be counted into a part of the live tick (live/TickParts.h).
class SetFollower {
 public:
  // `follow` takes each notification's RecordingSet::Change bits.
  SetFollower(RecordingSet& set, std::function<void(unsigned changes)> follow)
      : m_subscription(set.Subscribe([this, follow = std::move(follow)](unsigned changes) {
          const double from = LiveTickParts::ThreadCpuMs();
          follow(changes);
          if (m_sampleCost && (changes & RecordingSet::SAMPLES)) *m_sampleCost += LiveTickParts::ThreadCpuMs() - from;
        })) {}
  SetFollower(const SetFollower&) = delete;
  SetFollower& operator=(const SetFollower&) = delete;

  // From now on, what following new samples costs is added to `ms`.
  void CountSampleCostIn(double& ms) { m_sampleCost = &ms; }

 private:
  double* m_sampleCost = nullptr;
  RecordingSet::Subscription m_subscription;
};
