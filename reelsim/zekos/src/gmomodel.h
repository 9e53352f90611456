// Model files in the console maker's block format (the same block layout as
// GIM): a model of bones, parts, materials, textures and motions, and the
// weighted channels that pose it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GimPicture;

struct GmoBone {
    uint32_t parent = 0xFFF;    // low 12 bits; out of range: a root bone
    int32_t visibility = -1;    // a bit per draw part
    bool visibilitySet = false;  // the file gave command 66
    float translate[3] = {0, 0, 0};
    float rotate[4] = {0, 0, 0, 1};  // quaternion x, y, z, w
    float scale[3] = {1, 1, 1};
    int scaleMode = 0;  // 76, 77 or 225; 0 none
    float pivot[3] = {0, 0, 0};
    bool hasPivot = false;
    float local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool ownLocal = false;  // command 71: the matrix is not rebuilt
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float morphWeights[8] = {};
    int morphCount = 0;
    float morphIndex = -1;
    std::vector<uint32_t> blendBones;
    // Command 69: one offset matrix per blend bone (identity for those the file leaves out).
    std::vector<std::array<float, 16>> blendOffsets;
    std::vector<uint32_t> drawParts;
    int32_t late = 0;  // command 226: drawn after the other bones
    // The file's values (the rest pose) and the channels' state.
    struct Rest {
        float translate[3], rotate[4], scale[3], morphWeights[8], morphIndex;
        int32_t visibility;
    } rest{};
    uint32_t channels = 0;  // low 16: set this frame; high 16: reached full weight
    float accum[5] = {};    // matrix, translation, rotation, scale, morph
    // The values the local matrix was last built from: the matrices are
    // rebuilt only for bones whose values (or parent's world) moved.
    struct Built {
        float translate[3], rotate[4], scale[3], pivot[3];
        int scaleMode;
        bool hasPivot;
    } built{};
    bool builtValid = false;
    bool worldMoved = false;  // in the last rebuild
};

// A layer of a material (block 9): one drawing pass with its kind's preset.
struct GmoLayer {
    int32_t texture = -1;  // 145: a texture of the model
    uint32_t kind = 130;   // 146: the preset row
    bool blendSet = false;  // 148 overrides the preset's blending
    uint32_t blend[3] = {0, 6, 7};  // operation, source, destination
    float texOffsetScale[4] = {0, 0, 1, 1};  // 152
    float restTexOffsetScale[4] = {0, 0, 1, 1};  // the file's, for the channel's rest
    uint32_t mapping = 0;  // 153
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // 154
    bool hasMatrix = false;
};

struct GmoMaterial {
    float colours[5][4] = {};  // 130..134
    bool hasColour133 = false;
    float power = 0;
    float values[2] = {};  // 135, 136
    int layers = 0;
    std::vector<GmoLayer> layerList;
    uint32_t layerKinds = 0;  // 0x01 a layer of kind 130 ... 0x10 of kind 134
    // The implicit passes the material's colours call for.
    bool basePass = false, emissionPass = false, reflectionPass = false;
    uint32_t flags = 0, flagValues = 0;
    float rest[5][4] = {};
    uint32_t channels = 0;
    float accum = 0;
    // The drawing's packed colours (red, green, blue; alpha) and the colours
    // they were packed from: most materials keep their colours from frame to frame.
    mutable float packedFrom[5][4] = {};
    mutable uint32_t packed[5][2] = {};
    mutable bool packedValid = false;
};

// A draw command of a mesh (102 arrays, 104 spline, 105 rectangular mesh,
// 106 Bezier), naming a vertex-array block of its part.
struct GmoDrawCommand {
    uint32_t kind = 0;
    uint32_t array = 0;
    uint32_t typeWord = 0;  // low 4 bits primitive; 0x100 no index list
    uint32_t perPrim = 0, prims = 0;
    std::vector<uint16_t> indices;
    uint32_t maxIndex = 0;
    uint32_t start = 0;  // with 0x100: the first vertex
    // Checked once the model is loaded (gmoModelPrepareDraw): whether every
    // vertex the command names lies inside its array, its vertex type, and
    // the words it draws with (addresses and primitives).
    bool prepared = false, drawable = false;
    uint32_t vertexType = 0;
    std::vector<uint32_t> words;
};

struct GmoMesh {
    int32_t material = -1;
    uint32_t drawMask = 0x10001;
    float divisions[2] = {16, 16};
    std::vector<uint32_t> blendSubset;
    std::vector<uint8_t> userData;
    uint32_t flags = 0, flagValues = 0;
    std::vector<GmoDrawCommand> commands;
};

// A vertex-array block: the format word (low 24 bits the engine's vertex
// type, top 8 bits the vertex size) and the vertices.
struct GmoArray {
    uint32_t format = 0;
    std::vector<uint8_t> vertices;
};

struct GmoPart {
    std::vector<GmoMesh> meshes;
    std::vector<GmoArray> arrays;
};

struct GmoTexture {
    std::string fileName;
    GimPicture* picture = nullptr;
};

// A motion (block 11): function curves and the channels they drive. Read and
// kept; the program poses its models itself and plays none.
struct GmoFCurve {
    uint32_t format = 0;  // interpolation and extrapolation
    uint32_t dims = 0, keys = 0;
    std::vector<float> data;  // the keys' frames and values, as the file gives them
};
struct GmoAnimateTarget {
    uint32_t block = 0, index = 0, channel = 0, channelIndex = 0, fcurve = 0;
};
struct GmoMotion {
    float loopStart = -1000000, loopEnd = 1000000;  // 177
    float rate = 60;                                 // 178
    uint32_t loopMode = 1;                           // 180
    std::vector<GmoFCurve> fcurves;                  // 12
    std::vector<GmoAnimateTarget> targets;           // 179
};

struct GmoModel {
    int32_t refs = 1;
    std::vector<GmoBone> bones;
    std::vector<GmoPart> parts;
    std::vector<GmoMotion> motions;
    std::vector<GmoMaterial> materials;
    std::vector<GmoTexture> textures;
    std::vector<uint8_t> userData;
    uint32_t stateBits = 0xFCFF, lockedBits = 0;
    uint32_t drawMask = 0x10001;
    uint32_t flags = 255;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t contents = 0;  // 0x01 bounding box, 0x02 base matrix, 0x04 texture offset and scale
    float box[6] = {};
    float texOffsetScale[4] = {0, 0, 1, 1};
    float baseMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The model matrix and flag bit 0 the root bones' world matrices were last built with.
    float builtMatrix[16] = {};
    uint32_t builtFlags = 0;
    bool builtValid = false;
};

bool gmoIsGmo(const void* data, uint32_t size);
// out = a * b: 4 x 4, column vectors, row-major storage (out may be a or b).
void gmoMatrixMultiply(const float a[16], const float b[16], float out[16]);
GmoModel* gmoModelCreate(const void* modelBlock = nullptr, uint32_t size = 0);
// Loads model block `index` of a file; every block, count and offset is
// bounded by the file. False for a bad file (the model keeps what was built).
bool gmoModelLoad(GmoModel* model, const void* data, uint32_t size, int index);
void gmoModelRelease(GmoModel* model);
GmoBone* gmoModelGetBone(GmoModel* model, uint32_t n);
GmoMaterial* gmoModelGetMaterial(GmoModel* model, uint32_t n);
void gmoModelSetStateBits(GmoModel* model, uint32_t mask, uint32_t value);
void gmoModelSetFlags(GmoModel* model, uint32_t mask, uint32_t value);
void gmoModelSetMatrix(GmoModel* model, const float* matrix);

// Channels (numbers as the file's commands) blended in with a weight.
void gmoBoneSetChannel(GmoBone* bone, int channel, int index, const float* values, int count, float weight);
void gmoBoneSetTranslate(GmoBone* bone, const float* xyz);
void gmoBoneSetRotate(GmoBone* bone, const float* angles);
void gmoMaterialSetChannel(GmoMaterial* m, int channel, int index, const float* values, int count, float weight);
void gmoMaterialSetDiffuse(GmoMaterial* m, uint32_t rgba);
// Bit 0 finishes the frame's channels, bit 1 rebuilds the bone matrices.
void gmoModelUpdateParts(GmoModel* model, uint32_t mask);
void gmoModelUpdate(GmoModel* model);
// The morph weights a bone is drawn with (its own, or from its morph index).
void gmoBoneMorphWeights(const GmoBone* bone, float out[8]);
// Whether the bone draws anything (visibility 0 draws nothing).
bool gmoBoneVisible(const GmoBone* bone);
// Checks every draw command against its arrays and makes its words; done by
// the loaders (a model's arrays and commands do not change after loading).
void gmoModelPrepareDraw(GmoModel* model);
// Writes the model into the graphics library's current list: bones in index
// order, late bones after; false when the list's room ran out (nothing is
// written past it).
bool gmoModelDraw(GmoModel* model);
