#include "model/model_hash.h"

#include <gtest/gtest.h>

#include "model/document.h"

namespace {

Document twoLines() {
    Document doc;
    doc.add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "a"));
    doc.add(newCurveObject({{0, 0, 0}, {0, 10, 0}}, false, "b"));
    return doc;
}

TEST(ModelChangeHash, EmptyDocumentByHand) {
    // No objects; one default layer "Capa 01": type 0, visible, weight 0.25,
    // colour 34,34,34. Worked out step by step with the FNV prime.
    uint64_t h = kHashSeed;
    h = (h ^ 1u) * kHashPrime;
    h = (h ^ 250u) * kHashPrime;
    h = (h ^ (34u | 34u << 8 | 34u << 16)) * kHashPrime;
    for (unsigned char b : std::string("Capa 01")) h = (h ^ b) * kHashPrime;
    h = (h ^ 0u) * kHashPrime;
    EXPECT_EQ(modelChangeHash(Document{}), h);
}

TEST(ModelChangeHash, EveryEditMovesIt) {
    Document doc = twoLines();
    const uint64_t before = modelChangeHash(doc);
    EXPECT_EQ(modelChangeHash(doc), before);
    Document copy = doc;  // snapshots share the records: same signature
    EXPECT_EQ(modelChangeHash(copy), before);

    Object edited = *doc.objects[0];
    doc.replace(edited.id, edited);  // an unchanged copy is still a new version
    EXPECT_NE(modelChangeHash(doc), before);

    Document hidden = twoLines();
    const uint64_t shown = modelChangeHash(hidden);
    Object h = *hidden.objects[1];
    h.hidden = true;
    hidden.replace(h.id, h);
    EXPECT_NE(modelChangeHash(hidden), shown);
}

TEST(ModelChangeHash, LayerAttributes) {
    Document doc;
    const uint64_t base = modelChangeHash(doc);
    Document d = doc;
    d.layers[0].locked = true;
    d.layers[0].opacity = 40;
    EXPECT_EQ(modelChangeHash(d), base);
    d.layers[0].lineWeight = 0.2501;
    Document e = doc;
    e.layers[0].lineWeight = 0.2503;
    EXPECT_EQ(modelChangeHash(d), modelChangeHash(e));
    e.layers[0].lineWeight = 0.35;
    EXPECT_NE(modelChangeHash(e), base);
    Document f = doc;
    f.layers[0].construction = true;
    EXPECT_NE(modelChangeHash(f), base);
}

TEST(ModelChangeHash, MixOfExtremes) {
    EXPECT_EQ(hashMixDouble(5, std::nan("")), 5u);
    EXPECT_EQ(hashMixDouble(0, 1e30), 0x3782DACE9D900000ull);
    EXPECT_EQ(hashMixDouble(0, -1e30), 0xC87D253162700000ull);
    EXPECT_EQ(hashMixDouble(0, 2.5), 3u);
    EXPECT_EQ(hashMixDouble(0, -2.5), static_cast<uint64_t>(int64_t{-3}));
}

}  // namespace
