// Shared by both overlays.
#pragma once
