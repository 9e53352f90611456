// The one fighter model that is still loading.
#pragma once

class Figure;

class BattlePendingModel {
public:
    BattlePendingModel() : figure(nullptr) {}
    // Refused (true, nothing stored) while the pad input holds the frame.
    bool Set(Figure* f);
    bool IsBusy() const { return figure != nullptr; }
    void Update();
    void Reset() {}

    Figure* figure;
};
