// The base of sets of copies of one layout node, each copy animated by its
// own object. The derived set fills the elements in Init from the layout of
// the factory it is given.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "scene/casino/common/CasinoCSEObj.h"

class AbstractCasinoCseObjFactory;

struct CloneCseElement {
    CasinoCSEObj* object;  // owned
    // The copied node the object is bound to; it keeps the copy alive.
    boost::shared_ptr<CSENode> copy;
};

class AbstractCloneCseSet {
public:
    virtual ~AbstractCloneCseSet();
    virtual void Init(AbstractCasinoCseObjFactory* factory) = 0;
    // Deletes every element's object and drops its copy; the set is emptied.
    virtual void Release();
    virtual void UpdateAll();
    virtual void DrawAll();
    virtual void DrawOne(int element);
    virtual int GetCount();
    virtual CloneCseElement* GetElement(int element);
    virtual CloneCseElement* GetElementAt(int element) { return GetElement(element); }

    // The names the tables use.
    void Update() { UpdateAll(); }
    void Draw() { DrawAll(); }
    void DrawElement(int element) { DrawOne(element); }
    void SetElementPosition(int element, float x, float y) { SetPosition(element, x, y); }

    void Play(int element, int anim, int next);
    int PlayAll(int anim, int next);
    bool IsAnyPlaying();
    void SetVisible(int element, bool visible);
    int SetAllVisible(bool visible);
    void SetPosition(int element, float x, float y);
    void SetAllPosition(float x, float y);
    void SetAllPosition(const float pos[2]) { SetAllPosition(pos[0], pos[1]); }

    std::vector<CloneCseElement> elements;

protected:
    // Appends a hidden copy of node `node` of `layout` (with the parts under
    // it) and an object bound to the copy and the layout, with `keys`.
    void AddCopy(const CseRef& layout, int node, std::initializer_list<uint32_t> keys);

private:
    CasinoCSEObj* ObjectAt(int element);
};
