// The analysis of recordings, free of any toolkit: what the window's views and vrx-cli show.
// Every figure reads the measured series (GetFlow, GetPressure), never the filtered view.
#pragma once

#include "Clock.h"
#include "Events.h"
#include "Nights.h"
#include "Notes.h"
#include "Pressure.h"
#include "Span.h"
#include "Summary.h"
#include "Volumes.h"
#include "WaterText.h"
