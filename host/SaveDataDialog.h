// hostcore's save-data dialog: the tasks that save, load and set up the
// game's data, each running for some frames behind the dialog (busy until
// done). A save writes every game record to the save directory; a load
// reads them back, checked whole before anything is overwritten.
#pragma once

class SaveDataDialog {
public:
    // The one-time task of the first start-up.
    void StartStartupTask();
    // The next save is a new game's first save.
    void SetNewGame(int newGame);
    void StartSave(int mode);
    // A save of the game made from the extras screens.
    void StartExtrasSave(int mode);
    void StartLoad();
    // The save a scene starts by itself at a safe point (no confirmation).
    void StartAutoSave();
    void StartDataTask();
    void StartDataSetup();
    bool IsBusy();
    // The player turned down the new game's save.
    int NewGameAborted();
    // The last save was written (0 when the player turned it down).
    int Succeeded();
    // The last load read a saved game.
    int LoadSucceeded();
};
SaveDataDialog* GetSaveDataDialog();
// Brings the records up to date for a save the player starts from a menu.
void PrepareGameSave();
