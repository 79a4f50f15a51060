#include "model/model_hash.h"

#include <atomic>
#include <cmath>

#include "model/document.h"

namespace {

std::atomic<uint64_t> gNextStamp{1};

uint64_t nextStamp() { return gNextStamp.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

ObjectStamp::ObjectStamp() : value(nextStamp()) {}
ObjectStamp::ObjectStamp(const ObjectStamp&) : value(nextStamp()) {}
ObjectStamp& ObjectStamp::operator=(const ObjectStamp&) {
    value = nextStamp();
    return *this;
}

uint64_t hashMixDouble(uint64_t h, double q) {
    if (std::isnan(q)) return h;
    if (q > 4e18) return h ^ 0x3782DACE9D900000ull;
    if (q < -4e18) return h ^ 0xC87D253162700000ull;
    return h ^ static_cast<uint64_t>(static_cast<int64_t>(std::round(q)));
}

uint64_t modelChangeHash(const Document& doc) {
    uint64_t h = kHashSeed;
    for (const auto& obj : doc.objects) {
        if (!obj) continue;
        h = (h ^ obj->stamp.value) * kHashPrime;
        h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(obj->id))) * kHashPrime;
        h = (h ^ static_cast<uint64_t>(obj->hidden ? 1 : 0)) * kHashPrime;
    }
    for (const Layer& layer : doc.layers) {
        const uint64_t flags = static_cast<uint64_t>(static_cast<uint32_t>(layer.lineType)) * 4 +
                               (layer.construction ? 2 : 0) + (layer.visible ? 1 : 0);
        h = (h ^ flags) * kHashPrime;
        h = hashMixDouble(h, layer.lineWeight * 1000.0) * kHashPrime;
        h = (h ^ (uint64_t(layer.color.r) | uint64_t(layer.color.g) << 8 | uint64_t(layer.color.b) << 16)) *
            kHashPrime;
        for (unsigned char b : layer.name) h = (h ^ b) * kHashPrime;
    }
    return (h ^ static_cast<uint64_t>(doc.objects.size())) * kHashPrime;
}
