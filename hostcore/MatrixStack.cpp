#include "host/MatrixStack.h"

#include "host/Trace.h"

namespace MatrixStack {
void SetMode(int mode) { HOST_CALL(mode); }
}  // namespace MatrixStack
