// The item window at a table: hostcore's item window with a checker of the
// table's usable kinds, drawn over the item-window layout.
#pragma once

class CasinoResource;
class RuleCommonCseObjFactory;

class CasinoItemWindow {
public:
    CasinoItemWindow();
    ~CasinoItemWindow();
    CasinoItemWindow(const CasinoItemWindow&) = delete;
    CasinoItemWindow& operator=(const CasinoItemWindow&) = delete;
    void Init(CasinoResource* resource);
    void Release();
    void SetOpen(bool open);
    // Every frame, open or not.
    void Update();
    void Draw();
    bool IsWaiting();
    bool IsClosed();
    void SetupGuide();

    CasinoResource* owner = nullptr;
    bool open = false;
    RuleCommonCseObjFactory* factory = nullptr;
};
