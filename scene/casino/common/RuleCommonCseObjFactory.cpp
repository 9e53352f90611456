/*
 * Loads one layout into a slot, hands out references to it, and releases the slot on Release,
 * which the destructor calls too.
 */
#include "scene/casino/common/RuleCommonCseObjFactory.h"

#include "host/Layout.h"

RuleCommonCseObjFactory::~RuleCommonCseObjFactory() { Release(); }

void RuleCommonCseObjFactory::Init(CasinoResource* resource) { LoadLayout(&slot, resource, 6, 7); }

void RuleCommonCseObjFactory::Release() { ReleaseLayout(&slot); }

void RuleCommonCseObjFactory::GetLayout(CseRef* out) {
    if (out) *out = slot.cse;
}
