#include "host/ShopWindow.h"

#include "host/Pad.h"
#include "host/Trace.h"

// The stand-in sells nothing: it records what it is handed and closes on CROSS.
// With no shop opened yet it counts as finished (the player is in no shop).
ShopWindow::ShopWindow() { HostTrace::ObjectCreated(this); }
ShopWindow::~ShopWindow() { HostTrace::ObjectReleased(this); }
void ShopWindow::SetMode(int mode) { HOST_CALL(static_cast<const void*>(this), mode); }
void ShopWindow::OpenShop(int shopId, const void* goods, const void* prices) {
    HOST_CALL(static_cast<const void*>(this), shopId, goods, prices);
    open_ = true;
    finished_ = false;
}
void ShopWindow::Open(int a, int b) {
    HOST_CALL(static_cast<const void*>(this), shop_, a, b);
    open_ = true;
    finished_ = false;
}
void ShopWindow::Update(float) {
    if (open_ && (GetPad()->pressed & kPadCross)) {
        open_ = false;
        finished_ = true;
    }
}
void ShopWindow::Draw() {
    if (open_) HOST_CALL(static_cast<const void*>(this));
}
void ShopWindow::Close() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = false;
    finished_ = true;
}
