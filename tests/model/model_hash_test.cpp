#include "model/model_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/document.h"
#include "workspace/shell_services.h"

namespace {

Document twoLines() {
    Document doc;
    doc.add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "a", activeDocument().currentLayer));
    doc.add(newCurveObject({{0, 0, 0}, {0, 10, 0}}, false, "b", activeDocument().currentLayer));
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

// The signature worked out from its definition: the objects in drawing
// order (stamp, id, hidden flag), every layer, then the object count.
uint64_t byHand(const Document& doc) {
    uint64_t h = kHashSeed;
    for (const auto& o : doc.objects) {
        if (!o) continue;
        h = (h ^ o->stamp.value) * kHashPrime;
        h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(o->id))) * kHashPrime;
        h = (h ^ (o->hidden ? 1u : 0u)) * kHashPrime;
    }
    for (const Layer& layer : doc.layers) {
        h = (h ^ (static_cast<uint64_t>(static_cast<uint32_t>(layer.lineType)) * 4 + (layer.construction ? 2 : 0) +
                  (layer.visible ? 1 : 0))) *
            kHashPrime;
        h = hashMixDouble(h, layer.lineWeight * 1000.0) * kHashPrime;
        h = (h ^ (uint64_t(layer.color.r) | uint64_t(layer.color.g) << 8 | uint64_t(layer.color.b) << 16)) * kHashPrime;
        for (unsigned char b : layer.name) h = (h ^ b) * kHashPrime;
    }
    return (h ^ doc.objects.size()) * kHashPrime;
}

// Undo stacks hold documents in vectors: moving one stays cheap and cannot
// throw, and the document moved to keeps its signature.
static_assert(std::is_nothrow_move_constructible_v<Document>);
static_assert(std::is_nothrow_move_assignable_v<Document>);

// The part of the signature kept between calls follows every way the list
// changes, through the document or behind its back.
TEST(ModelChangeHash, KeptPartFollowsTheList) {
    Document doc;
    for (int i = 0; i < 50; ++i) doc.add(newCurveObject({{double(i), 0, 0}, {double(i), 10, 0}}, false, "",
                                                        activeDocument().currentLayer));
    std::vector<uint64_t> seen;
    auto check = [&](const char* step) {
        const uint64_t h = modelChangeHash(doc);
        EXPECT_EQ(h, byHand(doc)) << step;
        EXPECT_EQ(modelChangeHash(doc), h) << step;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << step;
        seen.push_back(h);
    };
    check("start");
    doc.add(newCurveObject({{0, 0, 0}, {1, 1, 0}}, false, "", activeDocument().currentLayer));
    check("add");
    Object hidden = *doc.objects[7];
    hidden.hidden = true;
    doc.replace(hidden.id, hidden);
    check("replace");
    doc.erase(doc.objects[3]->id);
    check("erase");
    doc.objects[10] = std::make_shared<const Object>(*doc.objects[10]);
    check("slot replaced directly");
    std::swap(doc.objects[0], doc.objects[1]);
    check("slots swapped");
    doc.objects[5] = nullptr;
    check("slot emptied");
    doc.layers[0].visible = false;
    check("layer");
    Document copy = doc;
    EXPECT_EQ(modelChangeHash(copy), byHand(doc));
    copy.objects.pop_back();
    EXPECT_EQ(modelChangeHash(copy), byHand(copy));
    EXPECT_EQ(modelChangeHash(doc), seen.back());
    Document moved = std::move(copy);
    EXPECT_EQ(modelChangeHash(moved), byHand(moved));
    EXPECT_EQ(modelChangeHash(copy), byHand(copy));  // NOLINT: the moved-from list is hashed too

    // An object freed and another made in its place (often at its
    // address): the slot counts as changed.
    const Object* old = doc.objects[20].get();
    const Object source = *doc.objects[20];
    doc.objects[20].reset();
    doc.objects[20] = std::shared_ptr<const Object>(new Object(source));
    check(doc.objects[20].get() == old ? "same address" : "new address");
    const Object* second = doc.objects[20].get();
    doc.objects[20].reset();
    doc.objects[20] = std::shared_ptr<const Object>(new Object(source));
    check(doc.objects[20].get() == second ? "again at the same address" : "again at a new address");
}

}  // namespace
