// The five common menus of a table, made, updated and drawn together.
#pragma once

class BetMenu;
class CasinoMenu;
class CasinoResource;
class ContinueMenu;
class DialogMenu;
class MessageMenu;
class ResultMenu;

class CasinoMenuSet {
public:
    enum { kBet, kContinue, kResult, kMessage, kDialog, kCount };
    CasinoMenuSet();
    ~CasinoMenuSet();
    CasinoMenuSet(const CasinoMenuSet&) = delete;
    CasinoMenuSet& operator=(const CasinoMenuSet&) = delete;
    // After the common layouts are loaded: each menu made and initialised
    // with the resource's common factory.
    void Create(CasinoResource* resource);
    void Release();
    void Update();
    void Update(float) { Update(); }
    void Draw();

    BetMenu* GetBetMenu() const;
    ContinueMenu* GetContinueMenu() const;
    ResultMenu* GetResultMenu() const;
    MessageMenu* GetMessageMenu() const;
    DialogMenu* GetDialogMenu() const;

    CasinoMenu* menus[kCount] = {};
};
