// The lobby handshakes of a network session: small request-and-answer
// exchanges on the head of the receive ring while the members are not at the
// table (guests entering, members leaving, points and rule questions, the
// members' profile values). Answers go out with the own member number.
#pragma once

struct MahjongPacket;

void mj_NetLobbySystem_ResponseCheckTip();
const MahjongPacket* mj_NetLobbySystem_ResponseCheckRule();
// Takes profile values (type 14) off the head; a value for an axis outside
// 0..3 is dropped, and the value is clamped to 0..100.
void mj_NetLobbySystem_GetActStatus(int received[16]);
void mj_NetLobbySystem_DropTipAnswer();
int mj_NetLobbySystem_CheckLeaveRequest();
int mj_NetLobbySystem_CheckLeaveRequest2();
int mj_NetLobbySystem_AnswerLeaveRequest();
int mj_NetLobbySystem_DrainForLeave();
void mj_NetLobbySystem_RecvGuestEnter();
void mj_NetLobbySystem_SendGuestEnter();
void mj_NetLobbySystem_DrainLeaveAndEnter();
const MahjongPacket* mj_NetLobbySystem_DropMove();
void mj_NetLobbySystem_DropRuleAnswer();
