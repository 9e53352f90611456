/*
 * Tracks a numbered grab surface from Create to Release, with at most one grab open at a time. A
 * second Begin is traced but keeps the first rectangle.
 */
#include "host/ScreenGrab.h"

#include "host/Trace.h"
#include "hostcore/control/Draw2DControl.h"

namespace {
// Surfaces are numbered from 1 (0 is none) in the order they are made.
int g_next = 1;
}  // namespace

ScreenGrab::~ScreenGrab() { Release(); }

void ScreenGrab::Create() {
    if (surface_ == 0) surface_ = g_next++;
    HOST_CALL(surface_);
}

void ScreenGrab::Release() {
    if (surface_ == 0) return;
    // Ends an open grab while surface_ still holds its number, so the trace of End names the right
    // surface.
    if (open_) End();
    HOST_CALL(surface_);
    surface_ = 0;
}

void ScreenGrab::Begin(int x, int y, int width, int height) {
    HOST_CALL(surface_, x, y, width, height);
    if (surface_ == 0 || open_) return;
    open_ = true;
    x_ = x, y_ = y, width_ = width, height_ = height;
}

void ScreenGrab::End() {
    HOST_CALL(surface_);
    if (!open_) return;
    open_ = false;
}

void ScreenGrab::Bind() const {
    HOST_CALL(surface_);
    Draw2DControl::SetStripSurface(surface_);
}
