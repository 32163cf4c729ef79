#pragma once
// Registers this layer's data-item groups with the control-group factory, so
// that forms build them for their control codes (and for code 0 declarations
// of points, scalars, sizes, rectangles and matrices).

// Makers for codes 17 (point), 18 (scalar), 19 (size), 20 (rectangle),
// 21 (image), 22 (matrix data), 24 (video), 25 (array), 26 (classifier),
// 27 (object detector), 28 (detector sample set), 256 (composed
// rectangle), 257 (composed point) and 512 to 514 (polymorphic matrices).
// Called once at start-up; calling it again changes nothing. 0.
int RegisterDataCtrlGroupMakers();
