#include "Events.h"

namespace water {

std::vector<FlowEvent> FindEvents(const Storage&, const EventSettings&) { return {}; }
void AttachNotes(std::vector<FlowEvent>&, const std::vector<EventNote>&, int) {}
void SetEventNote(std::vector<EventNote>&, int, const FlowEvent&, const std::string&, const std::string&) {}
void RecordingRemoved(std::vector<EventNote>&, int) {}

}  // namespace water
