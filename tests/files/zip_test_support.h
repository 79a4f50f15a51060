#pragma once

// Hand-made deflate streams and archive surgery for the archive tests.

#include <cstdint>
#include <string>

// Writes bits least significant first, as deflate packs them.
class BitWriter {
public:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1);
    }
    std::string finish() {
        if (used_) out_ += char(acc_);
        acc_ = used_ = 0;
        return out_;
    }

private:
    void put(uint32_t bit) {
        acc_ |= bit << used_;
        if (++used_ == 8) {
            out_ += char(acc_);
            acc_ = used_ = 0;
        }
    }
    std::string out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// A raw deflate stream (one fixed-Huffman block) that inflates to `size` zero
// bytes, about 13 bits per 258 bytes: a cheap way to make huge outputs.
inline std::string zerosStream(size_t size) {
    BitWriter w;
    w.bits(1, 1);  // last block
    w.bits(1, 2);  // fixed Huffman codes
    if (size > 0) {
        w.code(0x30, 8);  // literal 0
        size_t left = size - 1;
        while (left >= 258) {
            w.code(0xC5, 8);  // length 258 (symbol 285)
            w.code(0, 5);     // distance 1
            left -= 258;
        }
        while (left-- > 0) w.code(0x30, 8);
    }
    w.code(0, 7);  // end of block
    return w.finish();
}

inline void putU16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

inline void putU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

inline uint32_t getU32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

inline uint16_t getU16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
