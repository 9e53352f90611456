// The small collision and material files of the town's tests, in the
// sample disc's readable manifest form.
#pragma once

namespace town_fixture {
// Ground at height 2 over x 0..500, a wall at x = 200 (z -100..100) in W001
// and a kerb group K001.
const char* const kCollision =
    "MAP col_vesmor_013_01.cli text:BGCL u32:3,12,3 "
    "text:G001 zero:12 text:W001 zero:12 text:K001 zero:12 "
    "f32:0,2,-500 f32:500,2,-500 f32:500,2,500 f32:0,2,500 "
    "f32:200,0,-100 f32:200,0,100 f32:200,30,100 f32:200,30,-100 "
    "f32:60,0,-100 f32:60,0,100 f32:60,4,100 f32:60,4,-100 "
    "u8:0x2,0 u16:0,3,2,1,0 u8:0x2,0 u16:4,5,6,7,1 u8:0x2,0 u16:8,9,10,11,2\n";
const char* const kMaterials = "MAP MT_vesmor_N_000_01.mtl text:MTBL u32:2 u32:3 key:G001 u32:0,1 u32:7 key:W001 u32:0,5\n";
}  // namespace town_fixture
