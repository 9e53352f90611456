/*
 * A shared object that does no work itself: its creation and release go to the trace, as does each
 * call, and the factory keeps only `kind`.
 */
#include "host/SharedObject.h"

#include "host/Trace.h"

SharedObject::SharedObject(int kind) : kind_(kind) { HostTrace::ObjectCreated(this); }
SharedObject::~SharedObject() { HostTrace::ObjectReleased(this); }
void SharedObject::Update(float seconds) { HOST_CALL(this, seconds); }
void SharedObject::Draw() { HOST_CALL(this); }
void SharedObject::Start(int mode, float x, float y, float z) { HOST_CALL(this, mode, x, y, z); }
SharedObjectRef CreateSharedObject(int kind, int flag) {
    HOST_CALL(kind, flag);
    return SharedObjectRef(new SharedObject(kind));
}
