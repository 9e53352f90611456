// hostcore's screen object: scenes hand it a value when they give the
// screen over to what follows them.
#pragma once

class Screen {
public:
    // The value a scene posts as it hands the screen over (the stand-in:
    // a non-zero value ends the scene for the one it queued, if any).
    static void PostValue(Screen* screen, int value);
};
Screen* GetScreen();
