// The mini-game kit's one modal message box: a dark band with two centred
// lines and, by kind, a yes/no choice, an OK prompt or no input. Its
// geometry is rows 112 to 126 of the game's screen-layout table.
#pragma once

enum { UTIL_MSGBOX_YESNO = 0, UTIL_MSGBOX_OK = 1, UTIL_MSGBOX_MESSAGE = 2 };
enum { UTIL_MSGBOX_LINE_SIZE = 64 };

void Util_OpenMessageBox(int kind);
// Copies each non-null line (a longer text is cut on a character boundary
// to fit its 64-byte buffer); a null line keeps what it held.
void Util_SetMessageBoxText(const char* line1, const char* line2);
void Util_ShowMessageBox(int kind, const char* line1, const char* line2);
void Util_ShowMessageBoxDefault(int kind, bool cursorOnYes, const char* line1, const char* line2);
void Util_UpdateMessageBox();
void Util_DrawMessageBox();
bool Util_IsMessageBoxClosed();
// 0 yes (or OK), 1 no or cancelled.
int Util_GetMessageBoxResult();
void Util_CloseMessageBox();
// The lines shown (for the games' own checks).
const char* Util_GetMessageBoxLine(int line);
