// What tests and the runner set of hostcore's map-marker list.
#pragma once

namespace MapMarkersControl {
void SetBasePoint(float x, float z);
// The record zeroed.
void Reset();
}  // namespace MapMarkersControl
