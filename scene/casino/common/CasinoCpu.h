// The base of the tables' computer players.
#pragma once

class CasinoCpu {
public:
    CasinoCpu() {}
    virtual ~CasinoCpu() {}
    // A computer player frees its own data here.
    virtual void Release() {}
};
