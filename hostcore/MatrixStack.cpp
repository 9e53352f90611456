#include "host/MatrixStack.h"

#include <vector>

#include "host/Console.h"
#include "host/Matrix.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MatrixStackControl.h"

namespace {
std::vector<Matrix4> g_stack;

void ResetStack() { g_stack.clear(); }
StandIn::Module g_matrixStackModule("MatrixStack", &ResetStack);
}  // namespace

namespace MatrixStack {
void SetMode(int mode) { HOST_CALL(mode); }

void Load(const Matrix4* m) {
    HOST_CALL(m ? m->m[12] : 0.0f, m ? m->m[13] : 0.0f);
    if (m) {
        g_stack.push_back(*m);
        return;
    }
    Matrix4 top;
    Matrix::SetIdentity(&top);
    g_stack.push_back(top);
}

void Pop() {
    HOST_CALL();
    if (g_stack.empty()) {
        HostError("MatrixStack::Pop on an empty stack");
        return;
    }
    g_stack.pop_back();
}
}  // namespace MatrixStack

namespace MatrixStackControl {
size_t Depth() { return g_stack.size(); }
Matrix4 Top() {
    Matrix4 m;
    Matrix::SetIdentity(&m);
    return g_stack.empty() ? m : g_stack.back();
}
}  // namespace MatrixStackControl
