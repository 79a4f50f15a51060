/*
 * Folds object stamps and layer attributes into one signature by repeated xor and multiply. Stamps
 * come from one process-wide counter, and copying or assigning a stamp draws a new number, so a
 * copied object counts as a different one. The objects' part is remembered per document: under a
 * mutex the list is compared with the one seen last, and only slots that hold another object are
 * read again. The layers are hashed anew on each call.
 */
#include "model/model_hash.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "model/document.h"

namespace {

std::atomic<uint64_t> gNextStamp{1};

// Relaxed order is enough: the numbers only have to differ, and no other data is published through
// them.
uint64_t nextStamp() { return gNextStamp.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

ObjectStamp::ObjectStamp() : value(nextStamp()) {}
ObjectStamp::ObjectStamp(const ObjectStamp&) : value(nextStamp()) {}
ObjectStamp& ObjectStamp::operator=(const ObjectStamp&) {
    value = nextStamp();
    return *this;
}

uint64_t hashMixDouble(uint64_t h, double q) {
    // Must come first, since NaN fails both range tests below and would reach a cast that is
    // undefined for it.
    if (std::isnan(q)) return h;
    if (q > 4e18) return h ^ 0x3782DACE9D900000ull;
    if (q < -4e18) return h ^ 0xC87D253162700000ull;
    // Goes through int64_t because casting a negative double straight to an unsigned type is
    // undefined; the limits above keep the value within its range.
    return h ^ static_cast<uint64_t>(static_cast<int64_t>(std::round(q)));
}

struct ObjectListMemo::State {
    // Guards everything below, as hashing takes a const document and may run on several threads at
    // once.
    std::mutex mutex;
    // One entry per slot of the list seen last: the object's address, a
    // watch on its owner (so that a freed object's place cannot pass for
    // it), and the object's stamp, id and hidden flag.
    struct Slot {
        const Object* object = nullptr;
        uint64_t stamp = 0;
        int32_t id = 0;
        bool hidden = false;
    };
    std::vector<Slot> slots;
    std::vector<std::weak_ptr<const Object>> owners;
    bool valid = false;
    uint64_t hash = 0;  // the signature after the objects
};

ObjectListMemo::ObjectListMemo() : state_(std::make_unique<State>()) {}
ObjectListMemo::~ObjectListMemo() = default;
// A copy starts with an empty memo of its own, which its first hashing fills; the mutex could not
// be copied anyway.
ObjectListMemo::ObjectListMemo(const ObjectListMemo&) : state_(std::make_unique<State>()) {}
ObjectListMemo& ObjectListMemo::operator=(const ObjectListMemo& other) {
    if (this != &other) state_ = std::make_unique<State>();
    return *this;
}
// Moving leaves the source without a state, which is why modelChangeHash tests state_ before using
// it.
ObjectListMemo::ObjectListMemo(ObjectListMemo&&) noexcept = default;
ObjectListMemo& ObjectListMemo::operator=(ObjectListMemo&&) noexcept = default;

namespace {

// The layers and the object count, after the objects' part h.
uint64_t finishModelHash(const Document& doc, uint64_t h);

// Compares owners rather than addresses, which works even after the watched object is gone. Two
// empty pointers count as the same owner, so null slots match too.
bool sameOwner(const std::weak_ptr<const Object>& seen, const std::shared_ptr<const Object>& now) {
    return !seen.owner_before(now) && !now.owner_before(seen);
}

}  // namespace

uint64_t modelChangeHash(const Document& doc) {
    uint64_t h = kHashSeed;
    if (!doc.objectListMemo.state_) {
        // A document moved from: its list is hashed without a memo.
        for (const auto& obj : doc.objects) {
            if (!obj) continue;
            h = (h ^ obj->stamp.value) * kHashPrime;
            h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(obj->id))) * kHashPrime;
            h = (h ^ static_cast<uint64_t>(obj->hidden ? 1 : 0)) * kHashPrime;
        }
        return finishModelHash(doc, h);
    }
    ObjectListMemo::State& memo = *doc.objectListMemo.state_;
    {
        std::lock_guard<std::mutex> lock(memo.mutex);
        const size_t n = doc.objects.size();
        bool same = memo.valid && memo.slots.size() == n;
        for (size_t i = 0; same && i < n; ++i)
            same = memo.slots[i].object == doc.objects[i].get() && sameOwner(memo.owners[i], doc.objects[i]);
        // While pointers and owners match, no stamp or hidden flag is read again. An object in the
        // list must therefore be replaced, not changed in place, for the signature to move.
        if (same) {
            h = memo.hash;
        } else {
            // Only the slots that hold another object are looked at again.
            memo.slots.resize(n);
            memo.owners.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const std::shared_ptr<const Object>& obj = doc.objects[i];
                ObjectListMemo::State::Slot& slot = memo.slots[i];
                if (memo.valid && slot.object == obj.get() && sameOwner(memo.owners[i], obj)) continue;
                slot.object = obj.get();
                memo.owners[i] = obj;
                // A null slot keeps its old stamp, id and flag; the loop below passes over it by
                // its null object.
                if (obj) {
                    slot.stamp = obj->stamp.value;
                    slot.id = obj->id;
                    slot.hidden = obj->hidden;
                }
            }
            // The chain is run again from the seed over all slots, because each step depends on
            // the ones before it.
            for (const ObjectListMemo::State::Slot& slot : memo.slots) {
                if (!slot.object) continue;
                h = (h ^ slot.stamp) * kHashPrime;
                h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(slot.id))) * kHashPrime;
                h = (h ^ static_cast<uint64_t>(slot.hidden ? 1 : 0)) * kHashPrime;
            }
            memo.hash = h;
            memo.valid = true;
        }
    }
    return finishModelHash(doc, h);
}

namespace {

uint64_t finishModelHash(const Document& doc, uint64_t h) {
    for (const Layer& layer : doc.layers) {
        // Multiplying by 4 leaves the two low bits free for the flags: line type 3 on a visible
        // construction layer gives 12 + 2 + 1 = 15.
        const uint64_t flags = static_cast<uint64_t>(static_cast<uint32_t>(layer.lineType)) * 4 +
                               (layer.construction ? 2 : 0) + (layer.visible ? 1 : 0);
        h = (h ^ flags) * kHashPrime;
        h = hashMixDouble(h, layer.lineWeight * 1000.0) * kHashPrime;
        // Puts each channel in its own bits, so that swapping two of them changes the value; {34,
        // 96, 150} gives 0x966022.
        h = (h ^ (uint64_t(layer.color.r) | uint64_t(layer.color.g) << 8 | uint64_t(layer.color.b) << 16)) *
            kHashPrime;
        for (unsigned char b : layer.name) h = (h ^ b) * kHashPrime;
    }
    // The count includes null slots, which the chain leaves out, so adding one still moves the
    // signature.
    return (h ^ static_cast<uint64_t>(doc.objects.size())) * kHashPrime;
}

}  // namespace
