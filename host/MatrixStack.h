// hostcore's matrix stack.
#pragma once

namespace MatrixStack {
void SetMode(int mode);
}
