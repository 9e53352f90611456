// The cabinet archive ("app/kyotai.pac"): its entries in order, known by
// this list (the archive carries no names): the 77 cabinet textures, then the
// reel model. The program looks entries up by these names; the tool that
// makes the sample archive writes them in this order.
#pragma once

constexpr int kCabinetTextures = 77;
constexpr int kCabinetEntries = kCabinetTextures + 1;
constexpr const char* kCabinetArchive = "app/kyotai.pac";
constexpr const char* kReelModelName = "app/reel.gmo";

// clang-format off
constexpr const char* kCabinetNames[kCabinetEntries] = {
    "app/Reel_in.gim", "app/reellight_in.gim", "app/reellight.gim", "app/reelemv.gim",
    "app/case0.gim", "app/case1.gim", "app/case2.gim", "app/case3.gim",
    "app/onebet_up.gim", "app/onebet_down.gim", "app/twobet_up.gim", "app/twobet_down.gim",
    "app/maxbet_off.gim", "app/maxbet_lo.gim", "app/Lever_up.gim", "app/Lever_down.gim",
    "app/Stop_gray_up.gim", "app/Stop_gray_down.gim", "app/Stop_red_up.gim", "app/Stop_red_down.gim",
    "app/Stop_blue.gim", "app/LED_Start.gim", "app/LED_Bet_3.gim", "app/LED_Bet_2.gim",
    "app/LED_Bet_1.gim", "app/LED_Medalsin.gim", "app/LED_Replay.gim", "app/7seg.gim",
    "app/7seg_0.gim", "app/7seg_1.gim", "app/7seg_2.gim", "app/7seg_3.gim",
    "app/7seg_4.gim", "app/7seg_5.gim", "app/7seg_6.gim", "app/7seg_7.gim",
    "app/7seg_8.gim", "app/7seg_9.gim", "app/7seg_h.gim", "app/yakumonolamp.gim",
    "app/HBBLamp.gim", "app/redlamp.gim", "app/bluelamp.gim", "app/blacklamp.gim",
    "app/NBBlamp.gim", "app/bonusLamp_1.gim", "app/bonusLamp_2.gim", "app/FrameLamp_up01.gim",
    "app/FrameLamp_up02.gim", "app/FrameLamp_up03.gim", "app/FrameLamp_up04.gim", "app/FrameLamp_up05.gim",
    "app/FrameLamp_up06.gim", "app/FrameLamp_up07.gim", "app/FrameLamp_up08.gim", "app/FrameLamp_up09.gim",
    "app/FrameLamp_up10.gim", "app/FrameLamp_up11.gim", "app/FrameLamp_up12.gim", "app/FrameLamp_up13.gim",
    "app/FrameLamp_up14.gim", "app/FrameLamp_up15.gim", "app/FrameLamp_up16.gim", "app/FrameLamp_L01.gim",
    "app/FrameLamp_L02.gim", "app/FrameLamp_L03.gim", "app/FrameLamp_L04.gim", "app/FrameLamp_R01.gim",
    "app/FrameLamp_R02.gim", "app/FrameLamp_R03.gim", "app/FrameLamp_R04.gim", "app/dot.gim",
    "app/daima_L_1.gim", "app/daima_L_2.gim", "app/daima_R_1.gim", "app/daima_R_2.gim",
    "app/EndPic.gim",
    "app/reel.gmo",
};
// clang-format on
