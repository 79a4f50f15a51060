#include "model/images.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <numbers>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/document.h"

namespace {

bool isImage(const std::shared_ptr<const Object>& o) { return o && o->annot == AnnotImage; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// References written on Windows separate folders with backslashes; here a
// relative reference is always resolved with slashes.
std::string withSlashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Where openat2 is refused (old kernels, container filters), the path is
// walked one component at a time from the folder and no component may be a
// symbolic link: a link in the middle ("fotos" -> "/etc") would otherwise
// lead out of the folder. Takes ownership of dfd. -1 on failure.
int openWithoutLinks(int dfd, const std::string& relative, int flags) {
    int cur = dfd;
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find('/', start);
        const std::string part = relative.substr(start, end == std::string::npos ? end : end - start);
        if (part == "..") break;
        if (end == std::string::npos) {
            const int fd = part.empty() ? -1 : ::openat(cur, part.c_str(), flags | O_NOFOLLOW);
            ::close(cur);
            return fd;
        }
        start = end + 1;
        if (part.empty() || part == ".") continue;
        const int next = ::openat(cur, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(cur);
        cur = next;
        if (cur < 0) return -1;
    }
    ::close(cur);
    return -1;
}

// Opens a relative path for reading without leaving folder: the kernel
// refuses absolute paths, ".." climbs and symbolic links that lead outside;
// without openat2 no link is followed at all. O_NONBLOCK: opening a FIFO
// must not wait for a writer. -1 on failure.
int openBeneath(const std::string& folder, const std::string& relative) {
    if (relative.empty() || relative[0] == '/') return -1;
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return -1;
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, dfd, relative.c_str(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) return openWithoutLinks(dfd, relative, flags);
    ::close(dfd);
    return fd;
}

// Whether the open descriptor is a regular file of at most cap bytes.
bool isRegularWithin(int fd, uint64_t cap) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
           static_cast<uint64_t>(st.st_size) <= cap;
}

// Reads a regular file of at most cap bytes (checked again while reading, in
// case it grows) and closes fd. out is changed only on success.
bool readRegularWithin(int fd, uint64_t cap, std::string& out) {
    if (fd < 0) return false;
    bool ok = isRegularWithin(fd, cap);
    std::string data;
    // Room for the size the file has now (within cap, checked above), so a
    // large picture is not copied again and again as the buffer grows; a
    // file that grows meanwhile still reads to its end, up to the cap.
    struct stat st {};
    constexpr size_t kChunk = 65536;
    if (ok && ::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(size_t(st.st_size) + kChunk);
    while (ok) {
        size_t old = data.size();
        if (old > cap) {
            ok = false;
            break;
        }
        data.resize(old + kChunk);
        ssize_t n = ::read(fd, data.data() + old, kChunk);
        if (n < 0 && errno == EINTR) {
            data.resize(old);
            continue;
        }
        if (n <= 0) {
            data.resize(old);
            ok = n == 0;
            break;
        }
        data.resize(old + size_t(n));
    }
    ::close(fd);
    if (ok && data.size() > cap) ok = false;
    if (ok) out = std::move(data);
    return ok;
}

double clampedOpacity(double opacity) { return opacity > 0 ? std::min(opacity, 1.0) : 0.0; }

void setCorners(Object& o, Vec3 origin, Vec3 u, Vec3 v, double width, double height) {
    o.controlPoints = {origin, origin + u * width, origin + u * width + v * height, origin + v * height};
}

}  // namespace

// --- image objects -----------------------------------------------------------

Object makeImageObject(const std::string& reference, const Plane& frame, double width, double height,
                       double opacity, int32_t layer) {
    Object o;
    o.annot = AnnotImage;
    o.name = "Imagen";
    o.text = reference;
    o.layer = layer;
    o.p0 = clampedOpacity(opacity);
    setCorners(o, frame.origin, frame.u, frame.v, width, height);
    o.recompute();
    return o;
}

ImageFrame imageFrame(const Object& image) {
    ImageFrame f;
    if (image.controlPoints.size() != 4) return f;
    const Vec3 p0 = image.controlPoints[0], p1 = image.controlPoints[1], p3 = image.controlPoints[3];
    f.origin = p0;
    f.width = vecLength(p1 - p0);
    f.height = vecLength(p3 - p0);
    f.u = f.width > 1e-12 ? (p1 - p0) / f.width : Vec3{1, 0, 0};
    f.v = f.height > 1e-12 ? (p3 - p0) / f.height : Vec3{0, 1, 0};
    const Vec3 cross = vecCross(f.u, f.v);
    if (!(vecLength(cross) > 1e-300)) return f;
    const Vec3 n = vecNormalize(cross);
    const Vec3 r = std::fabs(n.z) > 0.99 ? Vec3{1, 0, 0} : vecNormalize(Vec3{-n.y, n.x, 0});
    double deg = std::atan2(vecDot(vecCross(n, r), f.u), vecDot(r, f.u)) * 180.0 / std::numbers::pi;
    if (deg <= -180.0) deg = 180.0;
    f.rotation = deg;
    return f;
}

Object resizedImageObject(const Object& image, double width, double height) {
    Object o = image;
    const ImageFrame f = imageFrame(image);
    setCorners(o, f.origin, f.u, f.v, width, height);
    o.recompute();
    return o;
}

double imageOpacity(const Object& image) { return clampedOpacity(image.p0); }

Object withImageOpacity(const Object& image, double opacity) {
    Object o = image;
    o.p0 = clampedOpacity(opacity);
    return o;
}

bool isUsableImageObject(const Object& image) {
    const auto& c = image.controlPoints;
    if (c.size() != 4 || !std::all_of(c.begin(), c.end(), isSanePoint)) return false;
    if (image.text.empty() || isUnsafeReference(image.text)) return false;
    const double w = vecDistance(c[1], c[0]), h = vecDistance(c[3], c[0]);
    return w > 1e-9 && w <= 1e9 && h > 1e-9 && h <= 1e9;
}

// --- images of a document ------------------------------------------------------

int32_t Document::imageCount() const {
    return static_cast<int32_t>(std::count_if(objects.begin(), objects.end(), isImage));
}

bool hasImages(const Document& doc) {
    if (std::any_of(doc.objects.begin(), doc.objects.end(), isImage)) return true;
    for (const Page& p : doc.pages)
        if (std::any_of(p.objects.begin(), p.objects.end(), isImage)) return true;
    return false;
}

int32_t Document::visitImages(const std::function<bool(const std::string&)>& check) const {
    int32_t refused = 0;
    auto visit = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list)
            if (isImage(o) && !check(o->text)) ++refused;
    };
    // The current sheet's objects live in the document; its entry of pages is
    // a placeholder. Were activePage out of range, they are still visited.
    const bool currentListed = activePage >= 0 && size_t(activePage) < pages.size();
    if (!currentListed) visit(objects);
    for (size_t i = 0; i < pages.size(); ++i) visit(int32_t(i) == activePage ? objects : pages[i].objects);
    return refused;
}

void Document::convertSheetImages() {
    // Readers bring the ids of the file and the counters are raised only by
    // the repair that may come later: take the new ids above every id in use
    // so that none can collide with an object read from the file.
    int64_t maxId = 0;
    auto scan = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list)
            if (o) maxId = std::max<int64_t>(maxId, o->id);
    };
    scan(objects);
    for (const Page& p : pages) scan(p.objects);
    int64_t next = std::max<int64_t>(nextObjectId, maxId + 1);

    auto convert = [&](std::vector<SheetImage>& placements, std::vector<std::shared_ptr<const Object>>& list) {
        for (const SheetImage& s : placements) {
            if (!(s.width > 0 && s.height > 0)) continue;
            if (next > std::numeric_limits<int32_t>::max()) break;
            const int32_t layer = s.layer >= 0 && size_t(s.layer) < layers.size() ? s.layer : 0;
            Object o = makeImageObject(s.reference, s.frame, s.width, s.height, s.opacity, layer);
            // The repair may already have run: what it would remove must not
            // come in behind it.
            if (!isUsableImageObject(o)) continue;
            o.id = static_cast<int32_t>(next++);
            list.push_back(std::make_shared<const Object>(std::move(o)));
        }
        placements.clear();
    };
    convert(sheetImages, objects);
    for (Page& p : pages) convert(p.images, p.objects);
    nextObjectId = static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

Document withoutImages(const Document& doc) {
    Document copy = doc;
    std::erase_if(copy.objects, isImage);
    for (Page& p : copy.pages) std::erase_if(p.objects, isImage);
    return copy;
}

// --- references ----------------------------------------------------------------

bool isUnsafeReference(const std::string& reference) {
    if (reference.size() > 1 && isSeparator(reference[0]) && isSeparator(reference[1])) return true;
    if (reference.find("://") != std::string::npos) return true;
    for (unsigned char c : reference)
        if (c < 0x20) return true;
    if (!reference.empty() && isSeparator(reference[0])) return true;
    size_t start = 0;
    while (start <= reference.size()) {
        size_t end = start;
        while (end < reference.size() && !isSeparator(reference[end])) ++end;
        if (end - start == 2 && reference[start] == '.' && reference[start + 1] == '.') return true;
        start = end + 1;
    }
    return false;
}

bool imageFileUsable(const std::string& reference, const std::string& folder) {
    if (reference.empty() || isUnsafeReference(reference)) return false;
    int fd = openBeneath(folder, withSlashes(reference));
    if (fd < 0) return false;
    bool ok = isRegularWithin(fd, kMaxImageFileBytes);
    ::close(fd);
    return ok;
}

bool readImageFile(const std::string& reference, const std::string& folder, std::string& bytes) {
    if (reference.empty() || isUnsafeReference(reference)) return false;
    return readRegularWithin(openBeneath(folder, withSlashes(reference)), kMaxImageFileBytes, bytes);
}

bool isSafeCompanionName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || isUnsafeReference(name)) return false;
    return std::none_of(name.begin(), name.end(), isSeparator);
}

std::string companionFilePath(const std::string& folder, const std::string& name) {
    if (!isSafeCompanionName(name)) return {};
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool readCompanionFile(const std::string& folder, const std::string& name, std::string& out) {
    if (!isSafeCompanionName(name)) return false;
    return readRegularWithin(openBeneath(folder, name), kMaxCompanionFileBytes, out);
}

// --- small helpers -------------------------------------------------------------

void truncateUtf8(std::string& text, size_t n) {
    if (n >= text.size()) return;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}

int32_t capAlphaByOpacity(int32_t alpha, int32_t opacity) {
    if (opacity >= 100) return std::clamp(alpha, 0, 255);
    opacity = std::max(opacity, 5);
    if (alpha <= 0) return 0;
    const int32_t cap = (opacity * 255 + 50) / 100;
    return std::min(alpha, cap);
}

std::vector<int32_t> stableOrderByValue(const std::vector<double>& values) {
    std::vector<int32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](int32_t i) { return std::isfinite(values[size_t(i)]) ? values[size_t(i)] : 0.0; };
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
    return order;
}
