// Two Models compared record by record and field by field.
#include "tests/objreader/model_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields of the records e (expected) and a (actual) in the enclosing function.
#define SAME(field) EXPECT_EQ(e.field, a.field) << #field
// Expands to a single statement, so it can be the body of an unbraced loop. The field may itself
// be indexed: SAME_FLOATS(values[i], e.dim) compares e.values[i][0], e.values[i][1] and so on. The
// underscore in i_ keeps the counter apart from a caller's i.
#define SAME_FLOATS(field, n)                                                      \
    for (int i_ = 0; i_ < (n); ++i_)                                               \
    EXPECT_EQ(e.field[i_], a.field[i_]) << #field "[" << i_ << "]"
// Compares contents, since equal strings in two models may lie at different addresses. Null and an
// empty string count as different.
#define SAME_TEXT(field) EXPECT_EQ(text(e.field), text(a.field)) << #field
// Both pointers must be null or both set; otherwise ASSERT returns from the enclosing function
// before an index goes through a null pointer. That return is also why the functions using this
// macro must be void. The do-while makes the body one statement.
#define SAME_ARRAY(field, n)                                                       \
    do {                                                                           \
        ASSERT_EQ(e.field == nullptr, a.field == nullptr) << #field;               \
        for (int i_ = 0; e.field && i_ < (n); ++i_)                                \
            EXPECT_EQ(e.field[i_], a.field[i_]) << #field "[" << i_ << "]";        \
    } while (0)

// The quotes keep a null pointer apart from a string that reads null, and no std::string is ever
// built from a null pointer.
std::string text(const char* s)
{
    return s ? "\"" + std::string(s) + "\"" : "null";
}

// Walks the next links into a vector, so that two lists can be compared by length and index. The
// pointers are borrowed from the model; a null head gives an empty vector.
template <typename T>
std::vector<const T*> items(const T* head)
{
    std::vector<const T*> out;
    for (; head; head = head->next) out.push_back(head);
    return out;
}

// Turns a pointer into a zero-based place in its list, which can be compared across models where
// addresses cannot. An item that is not in the list, null included, gives -1, so two null
// references compare equal.
template <typename T>
int position(const T* head, const T* item)
{
    int i = 0;
    for (; head; head = head->next, ++i)
        if (head == item) return i;
    return -1;
}

// Both lists as long, then each pair compared by `same`.
template <typename T, typename F>
void sameList(const T* expected, const T* actual, const char* what, F same)
{
    std::vector<const T*> e = items(expected), a = items(actual);
    // Comes first because the loop indexes both vectors by the expected length. A failed ASSERT
    // leaves only this function, so the caller goes on with its next field.
    ASSERT_EQ(e.size(), a.size()) << what;
    for (size_t i = 0; i < e.size(); ++i) {
        // Adds the record's place to each failure reported inside this iteration. Labels pile up
        // when calls nest, for example layer 0, polygon 3, corner 1.
        SCOPED_TRACE(std::string(what) + " " + std::to_string(i));
        same(*e[i], *a[i]);
    }
}

void samePlugin(const ModelPlugin& e, const ModelPlugin& a)
{
    SAME_TEXT(ordinal);
    SAME_TEXT(name);
    SAME(flags);
    SAME(dataSize);
    SAME_ARRAY(data, e.dataSize);
}

void sameTexture(const ModelTexture& e, const ModelTexture& a)
{
    SAME_TEXT(ordinal);
    SAME(type);
    SAME(channel);
    SAME(opacity);
    SAME(opacityEnvelope);
    SAME(opacityType);
    SAME(enabled);
    SAME(negative);
    SAME(axis);
    SAME(clipIndex);
    SAME(projection);
    SAME_TEXT(vmapName);
    SAME(imageAxis);
    SAME(wrapWidth);
    SAME(wrapHeight);
    SAME(wrapWidthAmount);
    SAME(wrapWidthEnvelope);
    SAME(wrapHeightAmount);
    SAME(wrapHeightEnvelope);
    SAME(aaStrength);
    SAME(aaFlags);
    SAME(pixelBlend);
    SAME(stickValue);
    SAME(stickEnvelope);
    SAME(amplitude);
    SAME(amplitudeEnvelope);
    SAME(procAxis);
    SAME_FLOATS(procValue, 3);
    SAME_TEXT(procName);
    SAME(procDataSize);
    SAME_ARRAY(procData, e.procDataSize);
    SAME_TEXT(paramName);
    SAME_TEXT(itemName);
    SAME(gradStart);
    SAME(gradEnd);
    SAME(gradRepeat);
    SAME(gradKeyCount);
    // SAME_ARRAY applies == to whole elements, so the gradient keys are taken apart here: one
    // input and four output values each.
    for (int k = 0; e.gradKeys && a.gradKeys && k < e.gradKeyCount; ++k) {
        EXPECT_EQ(e.gradKeys[k].input, a.gradKeys[k].input) << "gradKeys " << k;
        SAME_FLOATS(gradKeys[k].output, 4);
    }
    SAME(gradKeyShapeCount);
    SAME_ARRAY(gradKeyShapes, e.gradKeyShapeCount);
    SAME_FLOATS(size, 3);
    SAME(sizeEnvelope);
    SAME_FLOATS(center, 3);
    SAME(centerEnvelope);
    SAME_FLOATS(rotation, 3);
    SAME(rotationEnvelope);
    SAME_FLOATS(falloff, 3);
    SAME(falloffEnvelope);
    SAME(falloffType);
    SAME_TEXT(refObject);
    SAME(coordSystem);
}

// The channel name becomes the trace label, as in bumpTextures 1, since one texture comparison
// serves all the channels of a surface.
void sameTextures(const ModelTexture* e, const ModelTexture* a, const char* channel)
{
    sameList(e, a, channel, sameTexture);
}

// Envelope fields are compared as plain values; the envelopes themselves are compared in their own
// list by expectSameModel. A channel without textures has a null list, which counts as length 0.
void sameSurface(const ModelSurface& e, const ModelSurface& a)
{
    SAME_TEXT(name);
    SAME_TEXT(sourceName);
    SAME_FLOATS(color, 3);
    SAME(colorEnvelope);
    sameTextures(e.colorTextures, a.colorTextures, "colorTextures");
    SAME(luminosity);
    SAME(luminosityEnvelope);
    sameTextures(e.luminosityTextures, a.luminosityTextures, "luminosityTextures");
    SAME(diffuse);
    SAME(diffuseEnvelope);
    sameTextures(e.diffuseTextures, a.diffuseTextures, "diffuseTextures");
    SAME(specularity);
    SAME(specularityEnvelope);
    sameTextures(e.specularityTextures, a.specularityTextures, "specularityTextures");
    SAME(glossiness);
    SAME(glossinessEnvelope);
    sameTextures(e.glossinessTextures, a.glossinessTextures, "glossinessTextures");
    SAME(reflection);
    SAME(reflectionEnvelope);
    sameTextures(e.reflectionTextures, a.reflectionTextures, "reflectionTextures");
    SAME(reflectionOptions);
    SAME(reflectionImage);
    SAME(reflectionSeamAngle);
    SAME(transparency);
    SAME(transparencyEnvelope);
    sameTextures(e.transparencyTextures, a.transparencyTextures, "transparencyTextures");
    SAME(refractionOptions);
    SAME(refractionImage);
    SAME(refractiveIndex);
    SAME(refractiveIndexEnvelope);
    sameTextures(e.refractiveIndexTextures, a.refractiveIndexTextures, "refractiveIndexTextures");
    SAME(translucency);
    SAME(translucencyEnvelope);
    sameTextures(e.translucencyTextures, a.translucencyTextures, "translucencyTextures");
    SAME(bump);
    SAME(bumpEnvelope);
    sameTextures(e.bumpTextures, a.bumpTextures, "bumpTextures");
    SAME(smoothingAngle);
    SAME(sidedness);
    SAME(alpha);
    SAME(alphaMode);
    SAME(colorHighlights);
    SAME(colorHighlightsEnvelope);
    SAME(colorFilter);
    SAME(colorFilterEnvelope);
    SAME(additiveTransparency);
    SAME(additiveTransparencyEnvelope);
    SAME(diffuseSharpness);
    SAME(diffuseSharpnessEnvelope);
    SAME(glow);
    SAME(glowEnvelope);
    SAME(lineEnabled);
    SAME(lineFlags);
    SAME(lineSize);
    SAME(lineSizeEnvelope);
    sameList(e.shaders, a.shaders, "shaders", samePlugin);
    SAME(shaderCount);
    SAME(vertexColorIntensity);
    SAME(vertexColorEnvelope);
    SAME(vertexColorType);
    SAME_TEXT(vertexColorMap);
    SAME(nodeShaders);
}

// The fields of all source kinds are compared whatever the clip's type, so a stray value in a
// field that the type does not use also counts as a difference.
void sameClip(const ModelClip& e, const ModelClip& a)
{
    SAME(index);
    SAME(type);
    SAME_TEXT(stillName);
    SAME_TEXT(seqPrefix);
    SAME_TEXT(seqSuffix);
    SAME(seqDigits);
    SAME(seqFlags);
    SAME(seqOffset);
    SAME(seqStart);
    SAME(seqEnd);
    SAME_TEXT(animName);
    SAME_TEXT(animServer);
    SAME(animDataSize);
    SAME_ARRAY(animData, e.animDataSize);
    SAME_TEXT(xrefName);
    SAME(xrefIndex);
    SAME_TEXT(cycleName);
    SAME(cycleLo);
    SAME(cycleHi);
    SAME(startTime);
    SAME(duration);
    SAME(frameRate);
    SAME(contrast);
    SAME(contrastEnvelope);
    SAME(brightness);
    SAME(brightnessEnvelope);
    SAME(saturation);
    SAME(saturationEnvelope);
    SAME(hue);
    SAME(hueEnvelope);
    SAME(gamma);
    SAME(gammaEnvelope);
    SAME(negative);
    sameList(e.imageFilters, a.imageFilters, "imageFilters", samePlugin);
    SAME(imageFilterCount);
    sameList(e.pixelFilters, a.pixelFilters, "pixelFilters", samePlugin);
    SAME(pixelFilterCount);
}

// All four params are compared whatever the shape. Equality is exact, so a NaN would not match
// even another NaN.
void sameKey(const ModelKey& e, const ModelKey& a)
{
    SAME(value);
    SAME(time);
    SAME(shape);
    SAME(tension);
    SAME(continuity);
    SAME(bias);
    SAME_FLOATS(params, 4);
}

void sameEnvelope(const ModelEnvelope& e, const ModelEnvelope& a)
{
    SAME(index);
    SAME(type);
    SAME_TEXT(name);
    sameList(e.keys, a.keys, "keys", sameKey);
    SAME(keyCount);
    SAME(preBehavior);
    SAME(postBehavior);
    sameList(e.channels, a.channels, "channels", samePlugin);
    SAME(channelCount);
}

void sameVertexMap(const ModelVertexMap& e, const ModelVertexMap& a)
{
    SAME_TEXT(name);
    SAME(type);
    SAME(dim);
    SAME(count);
    SAME(perPolygon);
    SAME_ARRAY(pointIndices, e.count);
    SAME_ARRAY(polygonIndices, e.count);
    ASSERT_EQ(e.values == nullptr, a.values == nullptr);
    // values is an array of rows, one per entry: with count 3 and dim 2 this compares three rows
    // of two floats. The check above keeps the loop from indexing a null array.
    for (int i = 0; e.values && i < e.count; ++i) SAME_FLOATS(values[i], e.dim);
}

// A reference by the position of its map in the layer's list, and its entry.
void sameRefs(const ModelVertexMapRef* e, const ModelVertexMapRef* a, int count, const ModelLayer& el,
              const ModelLayer& al, const char* what)
{
    ASSERT_EQ(e == nullptr, a == nullptr) << what;
    for (int i = 0; e && i < count; ++i) {
        // Map pointers differ between models, so each is turned into its place in its own layer's
        // list: a reference to the second map gives 1 on both sides. The cast gives position the
        // same type for list and item, from which it deduces T.
        EXPECT_EQ(position(el.vmaps, static_cast<const ModelVertexMap*>(e[i].map)),
                  position(al.vmaps, static_cast<const ModelVertexMap*>(a[i].map)))
            << what << " " << i;
        EXPECT_EQ(e[i].index, a[i].index) << what << " " << i;
    }
}

void samePoints(const ModelLayer& el, const ModelLayer& al)
{
    const ModelPointList& ep = el.points;
    const ModelPointList& ap = al.points;
    ASSERT_EQ(ep.count, ap.count) << "points";
    EXPECT_EQ(ep.offset, ap.offset) << "points offset";
    for (int p = 0; p < ep.count; ++p) {
        SCOPED_TRACE("point " + std::to_string(p));
        // The macros read locals named e and a, so each pair of points is bound to these names.
        const ModelPoint& e = ep.items[p];
        const ModelPoint& a = ap.items[p];
        SAME_FLOATS(pos, 3);
        SAME(polygonCount);
        SAME_ARRAY(polygonIndices, e.polygonCount);
        SAME(vmapCount);
        sameRefs(e.vmapRefs, a.vmapRefs, e.vmapCount, el, al, "vmapRefs");
    }
}

// Needs the models as well as the layers: a polygon's surface is looked up in the model's list,
// the vertex maps of its corners in the layer's.
void samePolygon(const ModelPolygon& e, const ModelPolygon& a, const Model& em, const Model& am,
                 const ModelLayer& el, const ModelLayer& al)
{
    EXPECT_EQ(position(em.surfaces, static_cast<const ModelSurface*>(e.surface)),
              position(am.surfaces, static_cast<const ModelSurface*>(a.surface)))
        << "surface";
    SAME(surfaceTag);
    SAME(part);
    SAME(smoothGroup);
    SAME(flags);
    SAME(type);
    SAME_FLOATS(normal, 3);
    // Fatal, because the corner count bounds both the corner loop and texCoords.
    ASSERT_EQ(e.cornerCount, a.cornerCount);
    for (int j = 0; j < e.cornerCount; ++j) {
        SCOPED_TRACE("corner " + std::to_string(j));
        EXPECT_EQ(e.corners[j].point, a.corners[j].point);
        SAME_FLOATS(corners[j].normal, 3);
        EXPECT_EQ(e.corners[j].vmadCount, a.corners[j].vmadCount);
        sameRefs(e.corners[j].vmadRefs, a.corners[j].vmadRefs, e.corners[j].vmadCount, el, al, "vmadRefs");
    }
    // Two values per corner in one flat array: 8 for a quad.
    SAME_ARRAY(texCoords, 2 * e.cornerCount);
}

void sameLayer(const ModelLayer& e, const ModelLayer& a, const Model& em, const Model& am)
{
    SAME_TEXT(name);
    SAME(index);
    SAME(parent);
    SAME(flags);
    SAME_FLOATS(pivot, 3);
    SAME_FLOATS(bbox, 6);
    samePoints(e, a);
    const ModelPolygonList& ep = e.polygons;
    const ModelPolygonList& ap = a.polygons;
    // A different polygon count leaves sameLayer, and the vertex maps below are then not compared.
    // A fatal mismatch inside samePoints, by contrast, returns only to this function and the
    // comparison goes on.
    ASSERT_EQ(ep.count, ap.count) << "polygons";
    EXPECT_EQ(ep.offset, ap.offset);
    EXPECT_EQ(ep.cornerTotal, ap.cornerTotal);
    EXPECT_EQ(ep.cornerOffset, ap.cornerOffset);
    for (int p = 0; p < ep.count; ++p) {
        SCOPED_TRACE("polygon " + std::to_string(p));
        samePolygon(ep.items[p], ap.items[p], em, am, e, a);
    }
    SAME(vmapCount);
    sameList(e.vmaps, a.vmaps, "vmaps", sameVertexMap);
}

}  // namespace

// Compares the two object trees from the top down: plain fields through the macros, lists through
// sameList, which pairs records by position and hands each pair to its own function. Order in a
// list therefore matters as much as content. The parameters must be called e and a because the
// macros use those names.
void expectSameModel(const Model& e, const Model& a)
{
    SAME(layerCount);
    SAME(envelopeCount);
    SAME(clipCount);
    SAME(surfaceCount);
    // Fatal, as the loop indexes both name arrays; a different tag count thus ends the comparison
    // before the lists.
    ASSERT_EQ(e.tags.count, a.tags.count);
    EXPECT_EQ(e.tags.offset, a.tags.offset);
    for (int i = 0; i < e.tags.count; ++i) EXPECT_EQ(text(e.tags.names[i]), text(a.tags.names[i])) << "tag " << i;
    // sameList passes on only the two layers, so the lambda captures the models that samePolygon
    // needs to look up surfaces.
    sameList(e.layers, a.layers, "layer", [&](const ModelLayer& el, const ModelLayer& al) { sameLayer(el, al, e, a); });
    sameList(e.surfaces, a.surfaces, "surface", sameSurface);
    sameList(e.clips, a.clips, "clip", sameClip);
    sameList(e.envelopes, a.envelopes, "envelope", sameEnvelope);
    SAME(warningCount);
    sameList(e.warnings, a.warnings, "warning", [](const ModelWarning& ew, const ModelWarning& aw) {
        EXPECT_EQ(text(ew.text), text(aw.text));
    });
}
