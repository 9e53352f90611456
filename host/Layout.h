// hostcore's 2D layout objects (".cse"): a layout is created from a layout
// resource by key and holds numbered parts (shown or hidden, some with a
// text) and numbered animations. An animation runs for its length in frames
// and then ends (or wraps when looped); the owner advances it with Update.
// Drawing is recorded.
//
// The stand-in does not read the resource's contents: a layout made from a
// missing resource (null data or size 0) is an empty but usable layout.
// Tests find live layouts by key and ask which parts are shown
// (hostcore/control/LayoutControl.h).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/SharedPtrFwd.h"

class PackReader;
// Declared in host/Draw2D.h.
class QwTexture;

class LayoutObject {
public:
    LayoutObject(uint32_t key, const void* data, uint32_t size);
    ~LayoutObject();

    uint32_t Key() const { return key_; }
    uint32_t DataSize() const { return size_; }

    // The whole layout.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    void SetPosition(float x, float y);
    float X() const { return x_; }
    float Y() const { return y_; }

    // Parts by number. A part never touched is hidden and has no text.
    void SetPartVisible(int part, bool visible);
    bool IsPartVisible(int part) const;
    void HideAllParts();
    void SetPartText(int part, const char* text);
    const std::string& PartText(int part) const;
    // Numbers of the shown parts, ascending.
    std::vector<int> VisibleParts() const;

    // Animations by number. Play starts `anim` at `startFrame`; it runs until
    // its length is reached (then it ends, holding its last frame) or, when
    // looped, starts again. Stop halts at `frame`.
    void PlayAnimation(int anim, float startFrame = 0.0f, bool loop = false);
    void StopAnimation(float frame);
    // Advance the running animation by `frames`.
    void Update(float frames);
    bool IsAnimating() const { return playing_; }
    // The animation last started (-1 none) and its frame.
    int CurrentAnimation() const { return anim_; }
    float AnimationFrame() const { return frame_; }
    // Length in frames of animation `anim` of this layout.
    float AnimationLength(int anim) const;

    void Draw();

private:
    struct Part {
        int number;
        bool visible;
        std::string text;
    };
    Part* FindPart(int part);
    const Part* FindPart(int part) const;

    uint32_t key_;
    uint32_t size_;
    bool visible_;
    float x_, y_;
    std::vector<Part> parts_;
    int anim_;
    float frame_;
    bool playing_;
    bool loop_;
};

typedef boost::shared_ptr<LayoutObject> LayoutPtr;

// Create a layout from a layout resource. Never fails in the stand-in.
LayoutPtr Layout_Create(uint32_t key, const void* data, uint32_t size);

// One texture of a texture manager: a name (or only a key) and, once given,
// its image (the stand-in keeps the image's bytes by pointer and size, or a
// copy of them).
class TextureEntry {
public:
    // `name` is kept by pointer: the manager that makes the entry keeps the
    // text for as long as the entry.
    TextureEntry(const char* name, uint32_t key) : name_(name), key_(key) {}
    const char* Name() const { return name_; }
    uint32_t Key() const { return key_; }
    bool HasImage() const { return image_ != nullptr; }
    uint32_t ImageSize() const { return imageSize_; }
    // False (and no image) for null data or 0 bytes.
    bool LoadImage(const void* data, uint32_t size);
    // The same from a copy of the image: the caller's bytes may go at once
    // (a temporary unpack area).
    bool LoadImageVariant(const void* data, uint32_t size);
    // The image's own palette: in the stand-in's palette picture ("TIM2",
    // then the u32 palette format at +4: 0..2 16-bit entries, 3 32-bit, and
    // the u32 palette size in bytes at +8; the entries from +16), null and 0
    // for any other image or a palette that runs past the image.
    const uint8_t* GetPalette() const;
    uint32_t GetPaletteSize() const;
    int GetPaletteFormat() const;
    // Draws with `entries` (GetPaletteSize bytes) in place of the image's
    // own palette, read at every draw (recorded); null: the own one again.
    void SetPalette(const uint8_t* entries);
    // The palette draws use.
    const uint8_t* PaletteInUse() const { return palette_ ? palette_ : GetPalette(); }

private:
    friend struct LayoutAccess;
    const char* name_;
    uint32_t key_;
    const void* image_ = nullptr;
    uint32_t imageSize_ = 0;
    const uint8_t* palette_ = nullptr;
    std::vector<uint8_t> copy_;
};

// The texture manager through which layouts of a pack find their textures.
// It keeps the caller's pack reader; hostcore forgets it when the overlay
// that gave it is unloaded.
//
// A layout loaded with the manager requests the textures it names; each
// request is an entry without image on the pending list until its owner
// hands it an image (NextPending gives every pending entry once).
class LayoutTextureManager {
public:
    explicit LayoutTextureManager(const PackReader* pack);
    ~LayoutTextureManager();
    const PackReader* Pack() const { return pack_; }
    // The texture of name key `key` (a texture entry of the pack, or an
    // entry of the manager with an image), or an empty handle
    // (hostcore/Draw2D.cpp). The handle is the manager's own, valid until
    // the manager is emptied: sprite drawers look up every frame and need
    // no copy of it.
    const boost::shared_ptr<QwTexture>& FindByKey(uint32_t key) const;
    // The shared manager (GetTextureManager) readied for the textures of the
    // layouts loaded next ("" the scene's own), and emptied of every texture
    // the scene gave it; both recorded.
    static void Prepare(const boost::shared_ptr<LayoutTextureManager>& manager, const char* name);
    static void Clear(const boost::shared_ptr<LayoutTextureManager>& manager);
    // The folder the names of the textures requested next are taken from
    // ("" for none); recorded, the stand-in's names stand alone.
    void SetPath(const char* path);

    // A texture given in memory under `key` (a texture pack's entry).
    TextureEntry* AddFromMemory(const void* data, uint32_t size, uint32_t key);
    // An entry without image under `name` and `key`, for its owner to give
    // it one.
    TextureEntry* AddByName(const char* name, uint32_t key);
    // The texture a layout names: the entry of that name, made (pending)
    // when the manager has none.
    TextureEntry* Request(const char* name);
    // The same for a name whose length and key (HashName) the caller knows.
    TextureEntry* Request(const char* name, size_t length, uint32_t key);
    // The next requested entry still without image, taken off the pending
    // list; null when none is left.
    TextureEntry* NextPending();
    size_t PendingCount() const { return pending_.size() - pendingNext_; }
    // The entry of name key `key` (null when none).
    const TextureEntry* FindEntry(uint32_t key) const;

private:
    friend struct LayoutAccess;
    friend class TextureEntry;
    const PackReader* pack_;
    // A stage load makes ~50 entries in one frame: entries live in blocks
    // that never move (an entry stays put until the manager is emptied) and
    // their names in a text arena, rather than in a heap block each.
    std::vector<std::vector<TextureEntry>> blocks_;
    std::vector<std::unique_ptr<char[]>> names_;
    char* nameFree_ = nullptr;
    size_t nameLeft_ = 0;
    TextureEntry* NewEntry(const char* name, size_t length, uint32_t key);
    const char* KeepName(const char* name, size_t length);
    std::vector<TextureEntry*> pending_;
    size_t pendingNext_ = 0;  // pending_ before it has been given out
    // Entries by a 32-bit key, in open addressing with linear probing: no
    // node per entry, and a look-up touches a slot or two. A slot files its
    // entry by key (the first entry of each key; looked up every frame a
    // sprite is drawn) or by name (the first entry of each name, under the
    // name's key HashName, told apart by the name itself), or both: a
    // request's new entry takes one slot and one search.
    class Index {
    public:
        enum : uint8_t { kByKey = 1, kByName = 2 };
        TextureEntry* FindKey(uint32_t key) const;
        // The entry filed by name under `hash` named `name`; else, with room
        // made for one more, null, in *slot the free slot that ends the
        // search (for Put, before any other change) and in *keyTaken whether
        // an entry is filed by key `hash`.
        TextureEntry* FindName(uint32_t hash, const char* name, size_t* slot, bool* keyTaken);
        // Files `entry` by key unless an entry is filed by `key` already.
        void AddKey(uint32_t key, TextureEntry* entry);
        void Put(size_t slot, uint32_t key, uint8_t roles, TextureEntry* entry) {
            keys_[slot] = key;
            roles_[slot] = roles;
            entries_[slot] = entry;
            ++count_;
        }
        // Room for `n` slots without growing (at most 3/4 of them taken: a
        // miss then probes about four).
        void Reserve(size_t n) {
            if (n * 4 > entries_.size() * 3) Grow(n);
        }
        void Clear();

    private:
        // Names alike in all but a digit or two differ little in the name
        // key's low bits: the slot comes from its product's middle bits.
        static size_t Home(uint32_t key) { return size_t(uint64_t(key) * 0x9E3779B97F4A7C15ull >> 32); }
        void Grow(size_t n);
        std::vector<TextureEntry*> entries_;  // null: a free slot
        std::vector<uint32_t> keys_;
        std::vector<uint8_t> roles_;
        size_t count_ = 0;
    };
    Index index_;
    void IndexName(uint32_t hash, TextureEntry* entry);
    // The textures handed out by key (their handles stay put while the
    // manager holds them); made once with the manager.
    struct Found;
    Found* found_;
    // The last texture handed out: a sprite run asks for one sheet's key
    // many times a frame. Cleared with `found_`.
    mutable const boost::shared_ptr<QwTexture>* lastFound_ = nullptr;
    mutable uint32_t lastKey_ = 0;
    const boost::shared_ptr<QwTexture>& Lookup(uint32_t key) const;
    // The last key a manager did not find, while no entry or image of any
    // manager has changed since (scenes that draw untextured ask with the same
    // key every sprite). `changes_` counts those changes, a manager's end
    // included; 0 is never a current count.
    static uint64_t changes_;
    static struct Miss {
        const LayoutTextureManager* manager;
        uint32_t key;
        uint64_t at;
    } miss_;
};
typedef boost::shared_ptr<LayoutTextureManager> LayoutTexturesPtr;
LayoutTexturesPtr Layout_CreateTextureManager(const PackReader* pack);
// Gives every pending texture of `manager` its image: the entry of
// `texturePack` whose key is the name key of the texture's name. A texture
// the pack lacks is reported and stays without image; returns how many.
int Layout_LoadPendingTextures(LayoutTextureManager* manager, const PackReader* texturePack);
// hostcore's shared texture manager, into which the job screens load theirs.
LayoutTexturesPtr GetTextureManager();

// The layouts of the menu screens (CSE): a tree of nodes reached by index
// (top-level nodes) or by id, each node with its own animation by key, frame,
// pause state, position, visibility and text. An animation runs for its
// length (in frames of 1/30 s) and then holds its last frame: it is "at its
// end". The stand-in reads no layout contents: nodes come into being when
// first asked for, and every animation has the length the control header
// gives it (hostcore/control/LayoutControl.h).
class CSE;
class CSENode;
// A node's text. A page sets dozens of short texts in the frame it opens:
// those are kept in place, a longer one alone on the heap. Always followed
// by a NUL, so its data may be handed on as a C string.
class CSENodeText {
public:
    CSENodeText() { short_[0] = '\0'; }
    CSENodeText(const CSENodeText& other) : CSENodeText() { Set(other.View().data(), other.length_); }
    CSENodeText& operator=(const CSENodeText& other) {
        if (this != &other) Set(other.View().data(), other.length_);
        return *this;
    }
    void Set(const char* text, size_t length);
    std::string_view View() const { return std::string_view(length_ < kShort ? short_ : long_.get(), length_); }

private:
    static constexpr uint32_t kShort = 24;
    uint32_t length_ = 0;
    uint32_t longRoom_ = 0;  // bytes in long_, its NUL included
    char short_[kShort];
    std::unique_ptr<char[]> long_;
};

// What a menu-screen layout node holds, and what a copy of it takes.
struct CSENodeState {
    struct Child;  // a child node by id, shared with the copies of its parent
    // The children in the order first asked for. A copy shares them; the
    // list itself is made with the first child (most nodes have none).
    class ChildList {
    public:
        ChildList() = default;
        ChildList(const ChildList& other);
        ChildList& operator=(const ChildList& other);
        ~ChildList();
        // Stepping walks them every frame: hostcore defines these inline.
        inline bool empty() const;
        inline Child* begin() const;
        inline Child* end() const;
        inline Child& back() const;
        void push_back(Child child);

    private:
        struct Items;
        Items* items_ = nullptr;
    };
    uint32_t anim_ = 0;
    // CSENode::Length() as of the lengths' version `lengthVersion_` (0: not
    // yet asked): a screen asks a hundred nodes every frame.
    mutable uint32_t lengthVersion_ = 0;
    mutable float length_ = 0.0f;
    float frame_ = 0.0f;
    bool paused_ = false;
    bool visible_ = true;
    float x_ = 0.0f, y_ = 0.0f;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    uint32_t colour_ = 0xFFFFFFFFu;
    CSENodeText text_;
    ChildList children_;
};

class CSENode : private CSENodeState {
public:
    CSENode() = default;
    // A copy belongs to no layout: whoever holds it steps it (and the
    // children it shares with the node copied).
    CSENode(const CSENode& other) : CSENodeState(other) {}
    // A layout's node given another's state stays its layout's, and so do
    // the children it is given that belong to no layout; the children it
    // lets go belong to none.
    CSENode& operator=(const CSENode& other);
    // The node's own copy, its children copied too (nothing shared); like
    // a copy it belongs to no layout. Recorded with the node copied.
    boost::shared_ptr<CSENode> Clone() const;
    // Start animation `key` at `frame`; an unpaused node then advances with Update.
    void PlayAnimation(uint32_t key, float frame = 0.0f);
    void SetPaused(int paused);
    bool IsPaused() const { return paused_; }
    void SetFrame(float frame);
    float Frame() const { return frame_; }
    uint32_t Animation() const { return anim_; }
    bool IsAnimationAtEnd() const;
    bool IsAnimationFinished() const { return IsAnimationAtEnd(); }
    // The frame the running animation ends on, and its last frame (the
    // stand-in's animations end on their last frame): SetFrame with either
    // jumps to the end. Both recorded.
    float GetEndFrame() const;
    float GetLastFrame() const;
    void SetPosition(float x, float y);
    float X() const { return x_; }
    float Y() const { return y_; }
    // `hide` 1 hides the node, 0 shows it.
    void SetVisible(int hide);
    bool IsVisible() const { return visible_; }
    void SetText(const char* text);
    // A 16-bit (UTF-16) text; `flags` is the layout's text option, which the
    // stand-in keeps none of. Recorded with the text; the node holds it as
    // UTF-8, so Text() shows every character (a lone surrogate reads U+FFFD).
    void SetText(const uint16_t* text, int flags);
    // Zero-terminated: Text().data() may be handed on as a C string.
    std::string_view Text() const { return text_.View(); }
    // Child node `id` under this node. The stand-in reads no node tree, so a
    // node's children come into being when first asked for (a child advances
    // with its parent, and a copy of the node carries it). A layout's node
    // finds the layout's node of that id made before, wherever it was asked
    // for (CSE::GetNodeById or FindChild under another node), and a child
    // made under it is the one CSE::GetNodeById gives from then on.
    CSENode* FindChild(int id);
    void SetScale(float x, float y);
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    // The node's colour (0xAARRGGBB) as its animation leaves it (opaque
    // white in the stand-in unless set).
    void SetColor(uint32_t argb);
    uint32_t Color() const { return colour_; }
    // The four corners' colours (0xAARRGGBB; top-left, top-right,
    // bottom-left, bottom-right) for the next draws; the stand-in records
    // them and keeps the node's one colour.
    void SetVertexColors(const uint32_t colours[4]);
    // Advance the animation by `seconds` (nothing while paused).
    void Update(float seconds);
    void Draw();

private:
    friend class CSE;
    // The layout that steps this node, and whether the node is on that
    // layout's list of nodes that may still move.
    struct Owner {
        CSE* cse = nullptr;
        bool listed = false;
    };
    float Length() const;
    // Update's step; true when the node and its children are paused or at
    // their end (another step changes nothing).
    bool Step(float seconds);
    // The node's own part of the step, its children left alone.
    bool Advance(float seconds);
    // Puts the node on its layout's list: something may have set it moving.
    void Wake();
    // The same for the node and every child under it.
    void WakeTree();
    // The children under the node that belong to `from` belong to `to`
    // from now on (no layout: they may outlive it in a copy of one of its
    // nodes, or have left its tree).
    void PassChildren(const CSE* from, CSE* to);
    // Takes the node and the children under it of `cse` off its list (the
    // list is being made again).
    void UnlistTree(const CSE* cse);
    Owner owner_;
};

class CSE {
public:
    CSE();
    // Recorded (a scene's release order of its layouts).
    ~CSE();
    CSE(const CSE&) = delete;
    CSE& operator=(const CSE&) = delete;

    // Build from a layout entry; textures come through `textures`. The
    // stand-in reads only the entry's leading text, "NAME;TEXTURE;...": each
    // texture named after the first ';' is requested from `textures`
    // (an empty layout is usable).
    // Its "node" lines may give a sprite animation other than the usual
    // one second its length as "name:seconds"; its "image ID W H" lines give
    // the size in pixels of node ID's picture, and a "pages N" line the pages
    // of a paged layout (before the names: the last texture name runs to the
    // text's end).
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures);
    // The pages of a paged layout (a how-to guide's): 1 to kMaxPages, 1
    // unless the layout gives more.
    static constexpr int kMaxPages = 64;
    int GetPageCount() const { return pages_; }
    // The size of node `id`'s picture: false (and 0 by 0) for a node without one.
    bool GetNodeImageSize(int id, int* width, int* height) const;
    uint32_t DataSize() const { return size_; }
    // The length in seconds of sprite animation `key` (1 s unless the
    // layout gives another).
    float SpriteAnimSeconds(uint32_t key) const;
    CSENode* GetNodeAt(int index);
    CSENode* GetNodeById(int id);
    // Top-level nodes: the stand-in reads no node table, so it counts the
    // nodes asked for by index so far.
    int GetNodeCount() const;
    // Start `key` on top-level node `index` (or node `id`) from frame 0.
    void PlayAnimation(int index, uint32_t key);
    void PlayAnimationById(int id, uint32_t key);
    void Update(float seconds);
    void Draw();

private:
    friend class CSENode;
    // Nodes by number (made on first ask; a screen asks for a hundred nodes
    // in the frame it opens, and for them again every frame).
    class NodeTable;
    CSENode* Find(std::unique_ptr<NodeTable>* table, int n);
    // The node of `id` made so far (by id, or as a child under one of the
    // layout's nodes), or null.
    CSENode* FindMade(int id);
    void ReadSpriteLengths(const std::string& text);
    void ReadImage(const char* p, const char* end);
    void ReadPages(const char* p, const char* end);
    struct NodeImage {
        int id, width, height;
    };
    std::vector<NodeImage> images_;
    int pages_ = 1;
    // Every node of the layout back on the list (lengths changed, a node
    // stepped backwards or given another node's state).
    void WakeAll();
    void StepMoving(float seconds);
    uint32_t size_ = 0;
    // The nodes that may still move: made, started, unpaused or set since
    // they last stood still. A node paused or at its end stays as it is until
    // one of those happens, and a screen keeps most of its hundred nodes so:
    // Update steps only these.
    std::vector<CSENode*> moving_;
    // The animation lengths' version the list was made under, and whether a
    // node was given another's state (either may set a standing node moving).
    uint32_t lengthsSeen_;
    bool rescan_ = false;
    // The lengths' version at which the list was left empty (0: it was not,
    // or a node has been woken since): Update has nothing to do.
    uint32_t standingAt_ = 0;
    std::unique_ptr<NodeTable> byIndex_;
    std::unique_ptr<NodeTable> byId_;
    // Children made under the layout's nodes, by id (their parents own
    // them); made with the first.
    class ChildIds;
    std::unique_ptr<ChildIds> childrenById_;
    std::map<uint32_t, float> spriteSeconds_;  // by animation key, the lengths the layout gives
};
typedef boost::shared_ptr<CSE> CseRef;

// The texture manager of the menu screens' layouts (a CSE texture pack
// registers its textures with it). `flags` is the load's option word: it is
// recorded, and the stand-in loads every pack the same whatever it holds.
typedef LayoutTextureManager QwTextureManager;
typedef LayoutTexturesPtr TextureManagerRef;
void LoadCseTexturePack(const void* pack, const TextureManagerRef& manager, int flags);

class NullWindow;
// The layout manager: layouts hostcore itself runs over a scene (its
// banners and pop-ups) and the plain windows registered with it; the scene
// steps and draws them and clears them when it ends.
class LayoutManager {
public:
    LayoutManager();
    ~LayoutManager();
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;
    void Update(float seconds);
    // Draws the registered windows (shown ones only), in registration order.
    void Draw();
    // Drops every registered window.
    void Clear();
    // Shares the window: drawn from now on until cleared, or until nobody
    // else holds it any more.
    void Register(const boost::shared_ptr<NullWindow>& window);
    int WindowCount() const;

private:
    friend struct LayoutAccess;
    void DropOrphans();
    // The registered windows; made once with the manager.
    struct Windows;
    Windows* windows_;
};
LayoutManager* GetLayoutManager();

// hostcore's layout trail: an effect that travels from target to target over
// a layout's nodes (the ranking's move along its ladder). Targets are taken
// in the order added, each reached `frames` frames (1/60 s) after the one
// before, after `delay` frames; the trail is busy until it has reached the
// last. A target's place is its node's position (plus an offset) when it is
// added. The stand-in's reading of the arguments: an alpha or a frame count
// of 0 keeps the trail's opacity and takes the default leg; flags are kept
// unread.
class LayoutTrail {
public:
    static constexpr int kDefaultLegFrames = 12;
    LayoutTrail();
    ~LayoutTrail();
    LayoutTrail(const LayoutTrail&) = delete;
    LayoutTrail& operator=(const LayoutTrail&) = delete;

    // Room for `capacity` targets until the trail ends; more are dropped.
    void Init(int capacity);
    void AddTarget(const CSENode* node, int alpha, int delay, int frames, int flags);
    void AddTargetOffset(const CSENode* node, int alpha, int delay, int frames, float dx, float dy, int flags);
    // The trail ends on this target: nothing added after it is taken.
    void AddLastTarget(const CSENode* node, int delay, float dx, float dy, int flags);
    void Update(float seconds);
    bool IsBusy() const;
    // Ends at once on the last target; `hide` 1 hides the trail.
    void Finish(int hide);
    void Release();
    void Draw();

    float X() const { return x_; }
    float Y() const { return y_; }
    int Alpha() const { return alpha_; }
    bool IsShown() const { return shown_; }
    // Targets still ahead.
    int Pending() const { return int(targets_.size() - next_); }

private:
    struct Target {
        float x, y;
        int alpha, delay, frames;
    };
    void Add(const CSENode* node, int alpha, int delay, int frames, float dx, float dy);
    std::vector<Target> targets_;
    size_t next_ = 0;
    int capacity_ = 0;
    bool closed_ = false;
    bool shown_ = false;
    float x_ = 0.0f, y_ = 0.0f, fromX_ = 0.0f, fromY_ = 0.0f;
    float waited_ = 0.0f, travelled_ = 0.0f;
    int alpha_ = 0;
};
