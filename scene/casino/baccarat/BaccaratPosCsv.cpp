/*
 * Names the CSV file that supplies the baccarat table's layout numbers.
 */
#include "scene/casino/baccarat/BaccaratPosCsv.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* BaccaratPosCsv::GetPath() { return ""; }
const char* BaccaratPosCsv::GetFileName() { return "baccarat_pos.csv"; }
