// Sample objects: a textured crate, and objects that use every chunk kind of both forms.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Builds a layer of 12 points and 7 polygons: 8 points and 6 faces for the crate, 4 points and 1
// quad for the floor. Polygons and surfaces meet through the names, so the tag "Crate" and the
// surface "Crate" must be spelled alike.
Object crateSample()
{
    Object object;
    Layer layer;
    layer.name = "sample";
    uint32_t crate = tagIndex(object, "Crate");
    uint32_t floor = tagIndex(object, "Floor");
    addBox(layer, {-1, 0, -1}, {1, 2, 1}, crate);
    // This corner order makes the floor face up: (p1 - p0) x (p3 - p0) is (0, 0, 8) x (8, 0, 0) =
    // (0, 64, 0).
    addQuad(layer, {-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}, floor);
    // Has to follow the shapes, because it maps the points present at the time. Seen along z, the
    // crate fills 0 to 1 in both directions, while the floor's u runs from -1.5 to 2.5.
    addPlanarUVs(layer, "Texture", 2, {0, 1, 0}, {2, 2, 2});
    // The object receives a copy, so later changes to layer would not reach it.
    object.layers.push_back(layer);

    object.clips.push_back(stillClip(1, "IMAGES/crate.png"));
    // Clip 1 is the still image added just above. The centre and size repeat those of the UV map,
    // so the projection and the map cover the same area.
    Surface crateSurface = imageMappedSurface("Crate", {0.8f, 0.7f, 0.5f}, 1, 3, 2, {0, 1, 0}, {2, 2, 2});
    crateSurface.subChunks.push_back(smoothingSub(1.0f));
    object.surfaces.push_back(crateSurface);
    object.surfaces.push_back(plainSurface("Floor", {0.3f, 0.3f, 0.35f}));
    return object;
}

// A box of "Body" in smoothing group 1 (face 0 also in part "Lid"), a flagged triangle of
// "Bare" (a tag without SURF), a planar UV map of every point and a VMAD on face 0.
static Layer firstLayer(Object& object)
{
    Layer layer;
    layer.index = 0;
    layer.name = "main";
    // In a new object these calls give the tags 0, 1 and 2, and secondLayer then adds "Glass" as
    // 3.
    uint32_t body = tagIndex(object, "Body");
    uint32_t bare = tagIndex(object, "Bare");
    uint32_t part = tagIndex(object, "Lid");
    addBox(layer, {-1, -1, -1}, {1, 1, 1}, body);
    // Runs while the box is the layer's only shape, so the triangle added below keeps its default
    // smoothing group.
    for (Polygon& p : layer.polygons) p.smoothGroup = 1;
    layer.polygons[0].part = part;
    // addQuad returns the polygon's index, here 6 after the six box faces; its points are 8 to 11.
    uint32_t tri = addQuad(layer, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, bare);
    layer.polygons[tri].points.pop_back();  // a triangle; its fourth point stays unused
    layer.polygons[tri].flags = 0x8000;
    addPlanarUVs(layer, "uv", 2, {0, 0, 0}, {2, 2, 2});
    VertexMap vmad;
    vmad.name = "seam";
    vmad.perPolygon = true;
    // The lists run in parallel, with two values for each pair of point and polygon: point 4 on
    // face 0 gets (0.25, 0.5) and point 5 on face 0 gets (0.75, 1.0). Both points must be corners
    // of that face, which addBox makes from 4, 5, 7 and 6.
    vmad.points = {4, 5};
    vmad.polygons = {0, 0};
    vmad.values = {0.25f, 0.5f, 0.75f, 1.0f};
    layer.vmaps.push_back(vmad);
    return layer;
}

// One quad of "Glass", with its own BBOX and parent layer 0.
static Layer secondLayer(Object& object)
{
    Layer layer;
    layer.index = 1;
    layer.name = "child";
    layer.parent = 0;
    // Given by hand and larger than the quad, which spans just 0 to 1 in x and z, so a reader can
    // tell a stored box from a computed one.
    layer.bbox = std::vector<float>{-5, -5, -5, 5, 5, 5};
    addQuad(layer, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, tagIndex(object, "Glass"));
    return layer;
}

// Adds to the colour, diffuse value and image map of imageMappedSurface one block each of the
// other kinds: procedural, gradient and shader. In LWO3 form the SPEC value moves into the
// Standard node, while SIDE and LINE stay beside it.
static Surface bodySurface()
{
    Surface s = imageMappedSurface("Body", {1, 0.5f, 0.25f}, 1, 1, 1, {0, 0, 0}, {2, 2, 2});
    s.subChunks.push_back(floatEnvSub(makeId("SPEC"), 0.5f));
    s.subChunks.push_back(smoothingSub(1.5707964f));
    s.subChunks.push_back(u2Sub(makeId("SIDE"), 3));
    SubChunk line{makeId("LINE"), {}, std::nullopt};
    putU2(line.data, 1);
    putF4(line.data, 2.0f);
    putVX(line.data, 0);
    s.subChunks.push_back(line);
    s.subChunks.push_back(blockSub(proceduralBlock("\x90", makeId("DIFF"), 2, "Turbulence",
                                                   {1, 2, 3, 4}, {0.5f, 0.25f})));
    Block gradient = gradientBlock("\xA0", makeId("SPEC"), 1, "Slope", 0, 1);
    SubChunk fkey{makeId("FKEY"), {}, std::nullopt};
    // Each key is five floats, an input and an RGBA output: red at 0 and white at 1, both opaque.
    // IKEY below holds one 16-bit entry per key, so the two lists must grow together.
    for (float v : {0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f, 1.f}) putF4(fkey.data, v);
    gradient.body.push_back(fkey);
    gradient.body.push_back(rawSub(makeId("IKEY"), {0, 1, 0, 1}));
    // The keys must be in the gradient's body before this call, which turns the block into the
    // sub-chunk that is stored.
    s.subChunks.push_back(blockSub(gradient));
    s.subChunks.push_back(blockSub(shaderBlock("\x85", 1, "Edger", {9, 9})));
    return s;
}

static Surface glassSurface()
{
    Surface s = plainSurface("Glass", {0.2f, 0.3f, 0.4f});
    // The last argument is an envelope index; it refers to the envelope numbered 1 in
    // everyChunkSample.
    s.subChunks.push_back(floatEnvSub(makeId("TRAN"), 0.75f, 1));
    SubChunk alph{makeId("ALPH"), {}, std::nullopt};
    putU2(alph.data, 2);
    putF4(alph.data, 0.5f);
    s.subChunks.push_back(alph);
    return s;
}

// Has index 2 because the still image in everyChunkSample already has 1; surfaces refer to clips
// by this number.
static Clip sequenceClip()
{
    Clip clip{2, sequenceSource(3, 1, -1, 1, 30, "frames/img", ".png"), {}};
    SubChunk time{makeId("TIME"), {}, std::nullopt};
    // Start time, duration and frame rate: 2 seconds at 25 frames a second.
    putF4(time.data, 0);
    putF4(time.data, 2);
    putF4(time.data, 25);
    clip.subChunks.push_back(time);
    clip.subChunks.push_back(floatEnvSub(makeId("CONT"), 0.5f));
    SubChunk iflt{makeId("IFLT"), {}, std::nullopt};
    putS0(iflt.data, "Blur");
    putU2(iflt.data, 1);
    putBytes(iflt.data, {7, 7});
    clip.subChunks.push_back(iflt);
    return clip;
}

// The layers are built in this order because both add tags to the object: the first layer's tags
// come before "Glass", and the second names layer 0 as its parent.
Object everyChunkSample()
{
    Object object;
    object.layers.push_back(firstLayer(object));
    object.layers.push_back(secondLayer(object));
    Envelope envelope;
    envelope.index = 1;
    envelope.type = 0x0301;
    envelope.name = "Position.X";
    envelope.preBehavior = 1;
    envelope.postBehavior = 1;
    // The keys are listed out of time order (2, 0, 1), and the TCB key carries three parameters
    // where the others have none.
    envelope.keys = {{2, 20, 0, {}}, {0, 0, 0, {}}, {1, 10, makeId("TCB "), {0.5f, -0.5f, 0.25f}}};
    object.envelopes.push_back(envelope);
    object.clips.push_back(stillClip(1, "IMAGES/body.png"));
    object.clips.push_back(sequenceClip());
    object.surfaces.push_back(bodySurface());
    object.surfaces.push_back(glassSurface());
    return object;
}

// LWOB polygons count surfaces from 1 but points from 0: surface 1 is "Hull", 2 "Paint" and 3
// "Bare", which has a name but no surface entry.
LwobObject everyChunkLwobSample()
{
    LwobObject object;
    object.surfaceNames = {"Hull", "Paint", "Bare"};
    object.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    LwobPolygon quad{{0, 1, 2, 3}, 1, {}};
    // The detail polygon must be added before quad is copied into the object's list below.
    quad.details.push_back(LwobPolygon{{0, 1, 4}, 2, {}});
    object.polygons = {quad, LwobPolygon{{1, 2, 4}, 3, {}}, LwobPolygon{{3, 4}, 2, {}}};

    LwobSurface hull{"Hull", {}};
    // Order carries meaning here: the T sub-chunks belong to the texture opened by the CTEX or
    // DTEX before them, and SDAT to the SHDR before it. The integer levels count 256 as 100%, so
    // LUMI 128 is 50% and DIFF 192 is 75%.
    hull.subChunks = {lwobColorSub(255, 128, 0),
                      u2Sub(makeId("FLAG"), 0x0104),
                      i2Sub(makeId("LUMI"), 128),
                      i2Sub(makeId("DIFF"), 192),
                      u2Sub(makeId("GLOS"), 1024),
                      lwobNameSub(makeId("CTEX"), "Cylindrical Image Map"),
                      u2Sub(makeId("TFLG"), 0x0042),
                      vec3Sub(makeId("TSIZ"), {2, 2, 2}),
                      vec3Sub(makeId("TCTR"), {1, 2, 3}),
                      vec3Sub(makeId("TVEL"), {0.1f, 0, 0}),
                      s0Sub(makeId("TIMG"), "IMAGES/hull.png"),
                      f4Sub(makeId("TAMP"), 0.5f),
                      lwobNameSub(makeId("DTEX"), "Fractal Noise"),
                      lwobColorSub(makeId("TCLR"), 255, 0, 0),
                      i2Sub(makeId("TVAL"), 64),
                      lwobNameSub(makeId("SHDR"), "Plastic"),
                      rawSub(makeId("SDAT"), {1, 2, 3, 4})};
    LwobSurface paint{"Paint", {}};
    // The diffuse level is given just as the float VDIF, without the integer DIFF that "Hull"
    // uses.
    paint.subChunks = {lwobColorSub(0, 0, 255), f4Sub(makeId("VDIF"), 0.5f),
                       lwobNameSub(makeId("CTEX"), "Planar Image Map"),
                       s0Sub(makeId("TIMG"), "IMAGES/anim (sequence)")};
    object.surfaces = {hull, paint};
    return object;
}

}  // namespace lwo
