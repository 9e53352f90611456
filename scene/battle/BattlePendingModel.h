// The one fighter model that is still loading.
#pragma once

class Figure;

class BattlePendingModel {
public:
    BattlePendingModel() : figure(nullptr) {}
    // Refused (true, nothing stored) while the pad input holds the frame.
    bool Set(Figure* f);
    bool IsBusy() const { return figure != nullptr; }
    // A figure released while it loads is no longer waited for.
    void Forget(const Figure* f) {
        if (figure == f) figure = nullptr;
    }
    void Update();
    void Reset() {}

    Figure* figure;
};
