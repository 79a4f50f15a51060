#include "view/texture_cache.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "gfx/render.h"
#include "model/images.h"
#include "view/image_decode.h"

namespace {

std::unordered_map<std::string, gfx::Texture>& cache() {
    static std::unordered_map<std::string, gfx::Texture> map;
    return map;
}

// A quick 64-bit hash of the bytes, eight at a time: the key of a picture
// given as bytes is computed on every call, so it must stay cheap even for
// large pictures. Only identity within the run matters.
uint64_t bytesHash(std::string_view bytes) {
    const uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0x14650FB0739D0383ull ^ (uint64_t(bytes.size()) * k);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ (w * k)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    h = (h ^ (tail * k)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

gfx::Texture textureOf(std::string_view bytes) {
    gfx::Image img = decodeImageFile(bytes);
    if (img.empty()) return {};
    gfx::Texture tex = gfx::createTexture(img);
    if (tex.id != 0) gfx::setTextureFilter(tex, gfx::TextureFilter::Bilinear);
    return tex;
}

}  // namespace

gfx::Texture imageTexture(const std::string& reference, const std::string& folder) {
    // A reference never holds a control byte (readImageFile refuses it), so
    // the folder and the reference cannot run into each other in the key.
    std::string key = folder;
    key += '\x1f';
    key += reference;
    auto& map = cache();
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    std::string bytes;
    gfx::Texture tex;
    if (readImageFile(reference, folder, bytes)) tex = textureOf(bytes);
    map.emplace(std::move(key), tex);
    return tex;
}

bool hasImageTexture(const std::string& reference, const std::string& folder) {
    return imageTexture(reference, folder).id != 0;
}

gfx::Texture memoryImageTexture(std::string_view bytes) {
    std::string key = "#mem" + std::to_string(bytesHash(bytes)) + ":" + std::to_string(bytes.size());
    auto& map = cache();
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    gfx::Texture tex = textureOf(bytes);
    map.emplace(std::move(key), tex);
    return tex;
}

void releaseImageTextures() {
    for (auto& [key, tex] : cache())
        if (tex.id != 0) gfx::destroyTexture(tex);
    cache().clear();
}

std::size_t imageTextureCount() { return cache().size(); }
