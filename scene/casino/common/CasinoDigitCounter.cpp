/*
 * Turns cursor movement into changes of a bounded number. The column selects the digit, while the
 * row is only a signal: it rests at 1, a press moves it to 0 or 2, and Apply turns that into one
 * subtraction or addition.
 */
#include "scene/casino/common/CasinoDigitCounter.h"

#include "scene/casino/common/CasinoCursor.h"

int CasinoDigitCounter::Init(CasinoResource* o) {
    owner = o;
    // A second Init would leak the first cursor.
    delete cursor;
    cursor = new CasinoCursor;
    // Mirrored so that LEFT goes to a higher column, the larger digit, and UP goes to row 2, which
    // adds.
    cursor->mirrorX = true;
    cursor->mirrorY = true;
    cursor->rows = 3;
    return Reset();
}

int CasinoDigitCounter::Reset() {
    const int digits = CountDigits();
    if (cursor) {
        cursor->column = 0;
        cursor->row = 1;
        cursor->columns = digits;
    }
    value = 0;
    return digits;
}

void CasinoDigitCounter::Term() {
    delete cursor;
    cursor = nullptr;
}

int CasinoDigitCounter::CountDigits() const {
    int digits = 1;
    // A maximum of 5000 is divided down to 5 in three steps, giving 4 digits; anything below 10
    // gives 1.
    for (int32_t m = maximum; m > 9; m /= 10) ++digits;
    return digits;
}

int CasinoDigitCounter::SetMaximum(int m) {
    maximum = m;
    const int digits = CountDigits();
    if (cursor) cursor->columns = digits;
    return digits;
}

void CasinoDigitCounter::SetMinimum(int m) {
    minimum = m;
    if (value < m) value = m;
}

int CasinoDigitCounter::GetDigitIndex() const { return cursor ? cursor->column : 0; }

int CasinoDigitCounter::DigitStep() const {
    int step = 1;
    // Held at 10^9: a tenth digit's step would overflow an int.
    for (int i = 0; i < GetDigitIndex() && step <= 100000000; ++i) step *= 10;
    return step;
}

void CasinoDigitCounter::Update() {
    if (!cursor) return;
    cursor->Update();
    Apply();
}

void CasinoDigitCounter::Apply() {
    if (!cursor) return;
    // In 64 bits: a step near the top of the range must not wrap.
    const int64_t step = DigitStep();
    if (cursor->row == 0) {
        const int64_t v = int64_t(value) - step;
        value = int32_t(v < minimum ? minimum : v);
    } else if (cursor->row == 2) {
        // At 950 with a maximum of 1000, a step of 100 stops at 1000.
        const int64_t v = int64_t(value) + step;
        value = int32_t(v > maximum ? maximum : v);
    }
    // Without this the same press would be applied again on every Update.
    cursor->row = 1;
}
