// What a number a scene file gives stands for: its bounds and unit as the file gives it, and
// the factor that turns it into the scene model's unit (degrees to radians, say). Shared by
// the readers of both kinds of scene file.
#pragma once

namespace host {

struct Quantity {
    double lo, hi;
    const char* unit;
    double to_model = 1;
    bool zero_allowed = false;  // 0 is accepted below lo (an f-stop of 0: no blur)
};

}  // namespace host
