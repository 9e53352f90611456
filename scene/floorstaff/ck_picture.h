// What the play picture computes before it draws.
#pragma once

// The sprites of the points, right to left: up to four digits of the points
// below ten thousand (none when they are 0 and the points reach ten
// thousand), then the ten-thousands mark (sprite 10) and the ten-thousands.
int ck_PointsSprites(int points, int* out);
