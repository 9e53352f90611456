// hostcore's shared maths block (the per-frame matrices and tables the
// drawing code shares).
#pragma once

class MathBlock {
public:
    void Reset();
    void Refresh();
};
MathBlock* GetMathBlock();
