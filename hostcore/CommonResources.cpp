#include "host/CommonResources.h"

#include "host/ResourceManager.h"
#include "host/Trace.h"

// The stand-in's common resources are the loaded resource files.
const void* CommonResources::GetData(CommonResources*, uint32_t key) {
    HOST_CALL(key);
    return GetResourceManager()->GetData(key);
}
uint32_t CommonResources::GetSize(CommonResources*, uint32_t key) { return GetResourceManager()->GetSize(key); }
LayoutTexturesPtr CommonResources::GetTextureManager(CommonResources*) { return ::GetTextureManager(); }
CommonResources* GetCommonResources() {
    static CommonResources resources;
    return &resources;
}
