#include "model/object_name.h"

#include <mutex>
#include <ostream>
#include <unordered_map>

namespace {

// The shared copies by their text. Kept for the whole run (objects may
// outlive static destruction), so it is never destroyed.
struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, void*> byText;
};

NameTable& table() {
    static NameTable* t = new NameTable;
    return *t;
}

}  // namespace

ObjectName::Rep* ObjectName::share(std::string_view text) {
    if (text.empty()) return nullptr;
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byText.find(text);
    if (it != t.byText.end()) {
        Rep* r = static_cast<Rep*>(it->second);
        // A copy whose last holder is dropping it is never taken again: a
        // fresh one replaces it in the table.
        uint32_t n = r->refs.load(std::memory_order_relaxed);
        while (n != 0)
            if (r->refs.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) return r;
        t.byText.erase(it);
    }
    Rep* r = new Rep;
    r->text = std::string(text);
    t.byText.emplace(std::string_view(r->text), r);
    return r;
}

void ObjectName::release(Rep* r) noexcept {
    {
        NameTable& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.byText.find(std::string_view(r->text));
        if (it != t.byText.end() && it->second == r) t.byText.erase(it);
    }
    delete r;
}

const std::string& ObjectName::emptyText() {
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& os, const ObjectName& n) { return os << n.str(); }
