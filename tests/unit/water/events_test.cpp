#include "Events.h"

#include <gtest/gtest.h>

#include "Span.h"
#include "WaterFixture.h"
#include "WaterText.h"

using namespace water;
using watertest::Join;
using watertest::Recording;
using watertest::Same;

TEST(Events, GapsShorterThanTheMergeTimeJoin) {
  // Two taps of 10 s at 5 L/min, one sample a second, the merge time 10 s: a pause of 9 s
  // joins them, one of 10 s does not.
  EventSettings settings;
  settings.mergeSeconds = 10;
  settings.minSamples = 1;
  struct Case {
    size_t gap;
    size_t events;
  } cases[] = {{9, 1}, {10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const Storage rec = Recording(Join({Same(5, 0), Same(10, 5), Same(c.gap, 0), Same(10, 5), Same(5, 0)}));
    const auto events = FindEvents(rec, settings);
    ASSERT_EQ(events.size(), c.events);
    EXPECT_EQ(events.front().first, 5);
    EXPECT_EQ(events.back().last, static_cast<int>(14 + c.gap + 10));
    if (c.events == 2) {
      EXPECT_EQ(events[0].last, 14);
      EXPECT_EQ(events[1].first, static_cast<int>(15 + c.gap));
      // 10 samples of 5 L/min with their rise and fall: 10 s of 5 L/min.
      EXPECT_NEAR(events[0].volume, 50.0 / 60, 1e-9);
      EXPECT_DOUBLE_EQ(events[0].duration, 10);
      EXPECT_NEAR(events[0].mean, 5, 1e-9);
      EXPECT_EQ(events[0].start, 5);
      EXPECT_EQ(events[0].end, 14);
    } else {
      EXPECT_NEAR(events[0].volume, 100.0 / 60, 1e-9);
      EXPECT_DOUBLE_EQ(events[0].duration, 10 + 9 + 10);
    }
  }
}

TEST(Events, ThresholdMinimumLengthAndFigures) {
  //                          0  1  2  3  4    5  6  7  8  9  10 11 12
  const Storage rec = Recording({0, 6, 0, 0, 0.5f, 0, 2, 8, 4, 0, 0, 0, 0});
  EventSettings settings;
  settings.mergeSeconds = 0;
  settings.minSamples = 1;
  auto events = FindEvents(rec, settings);
  ASSERT_EQ(events.size(), 3u);
  // One sample of 6 L/min between zeros: a triangle of 6 L/min over 2 s, 0.1 L.
  EXPECT_NEAR(events[0].volume, 0.1, 1e-12);
  EXPECT_NEAR(events[0].mean, 6, 1e-9);
  EXPECT_EQ(events[2].peak.value, 8);
  EXPECT_EQ(events[2].peak.time, 7);
  EXPECT_NEAR(events[2].volume, (1 + 5 + 6 + 2) / 60.0, 1e-12);

  settings.threshold = 1;  // the 0.5 L/min drip no longer counts
  EXPECT_EQ(FindEvents(rec, settings).size(), 2u);
  settings.minSamples = 2;  // nor the single sample
  events = FindEvents(rec, settings);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 6);
  EXPECT_EQ(events[0].last, 8);
}

TEST(Events, VolumesAtThresholdZeroAddUpToTheRecordings) {
  const Storage rec =
      Recording(Join({Same(3, 0), Same(4, 7), Same(2, 0), Same(1, 3), Same(6, 0), Same(5, 2), Same(2, 0)}));
  EventSettings settings;
  settings.mergeSeconds = 0;
  settings.minSamples = 1;
  double sum = 0;
  for (const FlowEvent& e : FindEvents(rec, settings)) sum += e.volume;
  EXPECT_NEAR(sum, SpanStatistics(rec, 0, rec.GetSampleCount() - 1).volume, 1e-12);
}

TEST(EventNotes, FollowTheirEventsAndTheSet) {
  const Storage rec = Recording(Join({Same(2, 0), Same(3, 5), Same(20, 0), Same(3, 5), Same(2, 0)}));
  EventSettings settings;
  auto events = FindEvents(rec, settings);
  ASSERT_EQ(events.size(), 2u);
  std::vector<EventNote> notes;
  SetEventNote(notes, 1, events[1], "Waschmaschine", "erster Zulauf");
  SetEventNote(notes, 1, events[0], "WC", "");
  SetEventNote(notes, 0, events[0], "anderswo", "");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].recording, 0);  // kept in order of recording and sample
  EXPECT_EQ(notes[1].label, "WC");

  AttachNotes(events, notes, 1);
  EXPECT_EQ(events[0].label, "WC");
  EXPECT_EQ(events[1].label, "Waschmaschine");
  EXPECT_EQ(events[1].note, "erster Zulauf");

  // Other settings join both events: the note of the first sample in it is shown, the other kept.
  settings.mergeSeconds = 60;
  auto joined = FindEvents(rec, settings);
  ASSERT_EQ(joined.size(), 1u);
  AttachNotes(joined, notes, 1);
  EXPECT_EQ(joined[0].label, "WC");
  EXPECT_EQ(notes.size(), 3u);

  SetEventNote(notes, 1, events[1], "", "");  // both texts emptied: the note goes
  EXPECT_EQ(notes.size(), 2u);
  RecordingRemoved(notes, 0);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].recording, 0);
  EXPECT_EQ(notes[0].label, "WC");
}

TEST(EventsCsv, HeadingAndQuotedTexts) {
  const Storage rec = Recording(Join({Same(2, 0), Same(3, 6), Same(2, 0)}), 1000, "13/12/2026 23:59:59");
  auto events = FindEvents(rec, EventSettings{});
  ASSERT_EQ(events.size(), 1u);
  events[0].label = "Dusche, warm";
  events[0].note = "=1+1";
  EXPECT_EQ(EventsCsv(rec, events),
            "Nr.,Beginn,Ende,Dauer (s),Volumen (L),Spitze (L/min),Mittel (L/min),Bezeichnung,Notiz\r\n"
            "1,2026-12-14 00:00:01,2026-12-14 00:00:03,3.0,0.300,6.00,6.00,\"Dusche, warm\",'=1+1\r\n");
}
