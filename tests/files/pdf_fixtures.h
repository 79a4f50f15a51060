#pragma once

// Helpers of the PDF writer tests: a loader over an in-memory set of files
// that counts its reads, and small picture files.

#include <map>
#include <string>

#include "files/pdf/pdf_images.h"
#include "image_fixtures.h"

struct CountingLoader {
    std::map<std::string, std::string> files;
    int reads = 0;

    PdfImageLoader loader() {
        return [this](const std::string& reference, std::string& bytes) {
            ++reads;
            auto it = files.find(reference);
            if (it == files.end()) return false;
            bytes = it->second;
            return true;
        };
    }
};

// An RGB PNG of one flat colour.
inline std::string flatPng(uint32_t width, uint32_t height, unsigned char r, unsigned char g, unsigned char b) {
    std::string rows;
    rows.reserve(size_t(width) * height * 3);
    for (uint32_t i = 0; i < width * height; ++i) {
        rows += char(r);
        rows += char(g);
        rows += char(b);
    }
    return makePng(width, height, 8, 2, rows);
}

// An RGBA PNG of one colour with the given alpha everywhere.
inline std::string flatPngAlpha(uint32_t width, uint32_t height, unsigned char alpha) {
    std::string rows;
    for (uint32_t i = 0; i < width * height; ++i) rows += std::string("\x10\x20\x30", 3) + char(alpha);
    return makePng(width, height, 8, 6, rows);
}

// How often needle occurs in text.
inline int countOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}
