// The commands of hostcore's script modules (host/SeqModule.h), one list for
// both sides: the modules register the handlers from it and the compiler
// declares the commands from it, so a compiler (seqc) links no handler.
// X(module, name, arguments, handler): the module's letter; the arguments as
// the compiler declares them ("NAME:TYPE", TYPE int, float, name or any).
#pragma once

#define HS_SEQ_MODULE_COMMANDS(X)                                                \
    X(A, "screen_fade", "color:any seconds:any", ScreenFade)                     \
    X(B, "layout_show", "layout:name seconds:any", LayoutShow)                   \
    X(B, "layout_hide", "layout:name", LayoutHide)                               \
    X(C, "camera_look", "ex:any ey:any ez:any tx:any ty:any tz:any", CameraLook) \
    X(D, "chara_motion", "slot:int motion:name seconds:any", CharaMotion)        \
    X(E, "light_color", "light:int color:any", LightColor)                       \
    X(G, "se_play", "cue:name", SePlay)                                          \
    X(G, "se_stop", "cue:name", SeStop)                                          \
    X(H, "wait_time", "seconds:any", WaitTime)                                   \
    X(H, "scene", "scene:int a:int b:int c:int", SceneRequestCommand)            \
    X(H, "flag_set", "flag:any", FlagSet)                                        \
    X(H, "flag_clear", "flag:any", FlagClear)                                    \
    X(I, "wait_button", "buttons:any", WaitButton)                               \
    X(J, "camera_shake", "strength:any seconds:any", CameraShake)                \
    X(K, "bgm_stop", "frames:int", BgmStop)                                      \
    X(L, "light_ambient", "color:any", LightAmbient)                             \
    X(M, "caption", "text:name seconds:any", Caption)                            \
    X(N, "letterbox", "shown:int", Letterbox)                                    \
    X(O, "chara_turn", "slot:int degrees:any seconds:any", CharaTurn)
