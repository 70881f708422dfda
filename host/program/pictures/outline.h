// A turned or scaled sphere or box (or one that follows a parent) as the top view draws it: the
// outline of its surface from above, on the ground's plane.
#pragma once

#include <vector>

#include "host/scene.h"

namespace host {

// The corners of the outline, in the world (their y is left as it is), in order round it.
std::vector<Vec3> outline_from_above(const Object& object);

}  // namespace host
