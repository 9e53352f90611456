// The club's two small routines that the character editor links as well.
#pragma once

// A holder that polls the shared message window: {context, state, id,
// choice}. While state is 1 and the window is no longer busy, Update takes
// the window's id and choice, closes it and sets state 0.
struct NightclubDialog {
    void* context;
    int state;
    int id;
    int choice;
    static void Update(NightclubDialog* holder, float dt);
};

// The club's entry state's finalisation: clears hostcore's guide overlay.
void NightclubEnterFinalize();
