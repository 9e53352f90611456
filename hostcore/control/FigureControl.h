// A figure seen from tests: what it was built from and how a scene posed it.
#pragma once
#include "host/Figure.h"
#include "host/Motion.h"

namespace FigureControl {
// The disc's pack of the fighters' motion sets: a resource group per set,
// keyed by the set's name, holding that set's motion entries by key (the
// entry format of MotionLibrary::AddEntry). A figure built with a library
// takes the entries of its sets from it.
constexpr const char* kMotionSetPath = "res/fighter_motions.pack";
// The description the object manager built the figure from.
const FigureDescription& Description(const Figure* figure);
Vector3 Position(const Figure* figure);
Vector3 Rotation(const Figure* figure);  // radians
Vector3 Scale(const Figure* figure);
float Frame(const Figure* figure);  // of layer 0
float BlendWeight(const Figure* figure);
// How many times its draw entry ran.
int Draws(const Figure* figure);
float Alpha(const Figure* figure);
bool Translucent(const Figure* figure);
// The opacity it is drawn with (1 when not translucent) and its variant.
float Opacity(const Figure* figure);
int Variant(const Figure* figure);
// The matrix a scene set for node `nodeKey` (identity before any); false
// when the figure has no such node. Edit figures name their head and hand
// nodes "head", "R_hand" and "L_hand".
bool NodeMatrix(const Figure* figure, uint32_t nodeKey, Matrix4* out);
// The character record the figure was last built or recoloured from.
const uint8_t* EditRecord(const Figure* figure);
ColorArgb Highlight(const Figure* figure);
}  // namespace FigureControl
