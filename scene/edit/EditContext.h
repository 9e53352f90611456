// The character editor's central object: it owns every member of the editor
// and is handed to every menu, tab and sub-menu, which reach one another
// only through its fields.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Draw2D.h"
#include "host/Layout.h"
#include "scene/edit/EditPreview.h"

class EditWorkData;
class EditDialog;
class EditHeader;
class EditMenuManager;
class EditScreen;
class EditSound;
class EditNgWords;
class EditRandomSets;
class EditContext;

// The editor's resource `name` unpacked into a main-heap block (freed with
// MainHeap::Free; with `secondHeap` a second-heap one, SecondHeap::Free),
// its size in *size; null and 0 when the disc lacks it, or
// when it is empty, shorter than `least` bytes (its header) or damaged (an
// error naming it).
uint8_t* EditUnpack(const char* name, uint32_t* size, uint32_t least = 1, bool secondHeap = false);

// The editor's texture set: every texture of the overlay's "TEXTURE" pack by name.
class EditTextures {
public:
    void Load();
    void Release() { manager_.reset(); }
    QwTextureRef Find(const char* name) const;

private:
    TextureManagerRef manager_;
};

class EditBackground {
public:
    explicit EditBackground(EditContext* context) : context_(context) {}
    void Draw();

private:
    EditContext* context_;
};

class EditContext {
public:
    void Create(int debugLevel);
    void Destroy();
    void Update();
    int Draw();

    EditWorkData* workData = nullptr;
    EditDialog* dialog = nullptr;
    EditHeader* header = nullptr;
    EditCamera* camera = nullptr;
    EditBackground* background = nullptr;
    EditPreview* preview = nullptr;
    EditMenuManager* menus = nullptr;
    EditTextures* textures = nullptr;
    EditScreen* screen = nullptr;
    EditSound* sound = nullptr;
    EditNgWords* ngWords = nullptr;
    EditRandomSets* randomSets = nullptr;
    int debugLevel = 0;
};
