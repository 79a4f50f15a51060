#pragma once

// The name of an object (Object::name). Names repeat over thousands of
// objects ("Línea", "Arco", the names a drawing read from a file gives), so
// every object carrying the same text shares one copy of it, counted, and
// the record holds one pointer (8 bytes instead of a string's 32). The empty
// name holds nothing. Reads as a const std::string& (str(), or the
// conversion); assigning a text replaces the name. Safe to copy, assign and
// drop from several threads at once (each object on one thread).

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class ObjectName {
public:
    ObjectName() = default;
    ObjectName(std::string_view text) : rep_(share(text)) {}
    ObjectName(const std::string& text) : rep_(share(text)) {}
    ObjectName(const char* text) : rep_(share(text)) {}
    ObjectName(const ObjectName& o) noexcept : rep_(o.rep_) { hold(); }
    ObjectName(ObjectName&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
    ObjectName& operator=(const ObjectName& o) noexcept {
        if (rep_ != o.rep_) {
            Rep* old = rep_;
            rep_ = o.rep_;
            hold();
            drop(old);
        }
        return *this;
    }
    ObjectName& operator=(ObjectName&& o) noexcept {
        if (this != &o) {
            drop(rep_);
            rep_ = o.rep_;
            o.rep_ = nullptr;
        }
        return *this;
    }
    ObjectName& operator=(std::string_view text) { return *this = ObjectName(text); }
    ObjectName& operator=(const std::string& text) { return *this = ObjectName(text); }
    ObjectName& operator=(const char* text) { return *this = ObjectName(text); }
    ~ObjectName() { drop(rep_); }

    const std::string& str() const { return rep_ ? rep_->text : emptyText(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return rep_ == nullptr; }
    size_t size() const { return str().size(); }
    size_t length() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }
    char operator[](size_t i) const { return str()[i]; }
    void clear() { *this = ObjectName(); }

    friend bool operator==(const ObjectName& a, const ObjectName& b) {
        return a.rep_ == b.rep_ || a.str() == b.str();
    }
    friend bool operator==(const ObjectName& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const ObjectName& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const ObjectName& a, const char* b) { return a.str() == b; }
    friend std::strong_ordering operator<=>(const ObjectName& a, const ObjectName& b) {
        return std::string_view(a.str()) <=> std::string_view(b.str());
    }
    friend std::strong_ordering operator<=>(const ObjectName& a, std::string_view b) {
        return std::string_view(a.str()) <=> b;
    }
    friend std::string operator+(const ObjectName& a, std::string_view b) {
        std::string s = a.str();
        s += b;
        return s;
    }
    friend std::string operator+(std::string_view a, const ObjectName& b) {
        std::string s(a);
        s += b.str();
        return s;
    }

    friend std::ostream& operator<<(std::ostream& os, const ObjectName& n);

private:
    struct Rep {
        std::atomic<uint32_t> refs{1};
        std::string text;
    };
    // The shared copy of text (one more holder counted); nullptr for "".
    static Rep* share(std::string_view text);
    static const std::string& emptyText();
    void hold() noexcept {
        if (rep_) rep_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    // One holder less; the last one frees the copy.
    static void drop(Rep* r) noexcept {
        if (r && r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) release(r);
    }
    static void release(Rep* r) noexcept;
    Rep* rep_ = nullptr;
};
