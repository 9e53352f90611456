// The shared handle to a motion of a motion library (host/Motion.h), for
// headers that only pass or keep one.
#pragma once
#include "host/SharedPtrFwd.h"

class MotionData;
typedef boost::shared_ptr<MotionData> MotionRef;
