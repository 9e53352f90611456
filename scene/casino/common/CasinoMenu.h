// The base of the tables' windows: a step machine that runs only while the
// menu is open and reports its outcome as an integer result. The common
// menus draw with the objects of the resource's common factory; their
// animations are 0 opening, 1 shown, 2 closing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class AbstractCasinoCseObjFactory;
class CasinoCSEObj;
class CasinoResource;

class CasinoMenu {
public:
    CasinoMenu();
    virtual ~CasinoMenu();
    CasinoMenu(const CasinoMenu&) = delete;
    CasinoMenu& operator=(const CasinoMenu&) = delete;
    // Keeps both, then OnInit.
    virtual void Init(CasinoResource* resource, AbstractCasinoCseObjFactory* factory);
    virtual void Release() = 0;
    // While open: OnUpdate.
    virtual void Update();
    // Open, step 0, and the opening step runs at once.
    virtual void Open();
    virtual void Close();
    virtual void OnInit() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnDraw() = 0;

    // The frame time is read from the frame clock; `dt` is not used.
    void Update(float) { Update(); }
    // While open: OnDraw.
    void Draw();
    bool IsOpen() const { return open; }
    int GetResult() const { return result; }
    // A message text used as a format: "%d" takes `value`, "%s" `word`,
    // "%%" is a percent sign; anything else is copied as it stands (the
    // text is data, never handed to printf). At most `limit` characters.
    static std::string FormatText(const char* format, int value, const char* word, size_t limit);
    static std::string FormatText(const char* format, int value, size_t limit) {
        return FormatText(format, value, "", limit);
    }

    CasinoResource* resource = nullptr;
    AbstractCasinoCseObjFactory* factory = nullptr;
    bool open = false;
    int32_t step = 0;
    int32_t result = 0;

protected:
    // Object `index` of the factory (null without one).
    CasinoCSEObj* Object(int index) const;
    // A command list's highlight on `row`: the other rows' highlights
    // (objects first .. first + count - 1) stopped and hidden, the row's shown
    // looping (animation 1).
    void ShowRowHighlight(int first, int count, int row);
    // The text of a message label.
    static const char* Text(const char* label);
    static float FrameSeconds();
};
