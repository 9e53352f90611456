// For tests and the program's end only: puts every module of the operating
// layer back to its state before start-up (heaps, files, devices, sync, pad,
// utilities, parameters, 2D and the graphics kernel).
#pragma once

void osLayerResetForTests();
void osMemResetForTests();
void osFileResetForTests();
void osSyncResetForTests();
void osPadResetForTests();
void osUtilityResetForTests();
void osParaResetForTests();
void os2dResetForTests();
void gfxResetForTests();
