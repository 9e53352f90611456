// Transitional: goes once scene code includes the module headers below.
#pragma once
#include "host/BattleSupport.h"
#include "host/Camera.h"
#include "host/Effects.h"
#include "host/Lighting.h"
#include "host/MathBlock.h"
#include "host/MatrixStack.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "host/ScreenEffect.h"
#include "host/StageSetup.h"
