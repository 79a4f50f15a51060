#include "platform/https.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kScheme = "https://";

// The tests' extra certificate authority. Never destroyed: a request may
// still run on a background thread while the program ends.
struct TestAuthority {
    std::mutex mutex;
    std::string file;
};
TestAuthority& testAuthority() {
    static TestAuthority* authority = new TestAuthority;
    return *authority;
}
std::string gOpener = "xdg-open";

bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// The port after the colon, as a run of decimal digits; anything else, or a
// value outside 1 to 65,535, is refused.
bool parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// libcurl, loaded on the first request rather than with the program: it
// and the libraries it brings (TLS, Kerberos, LDAP, SSH …) cost a start
// that never needs them tens of milliseconds of loading and relocating.
// The library is never unloaded (a request may run while the program ends).
struct Curl {
    bool ok = false;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
};

// Finds every function or none: a library without one of them is not used.
Curl loadCurl() {
    Curl c;
    void* lib = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!lib) return c;
    auto find = [lib](auto& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
        return fn != nullptr;
    };
    c.ok = find(c.globalInit, "curl_global_init") && find(c.easyInit, "curl_easy_init") &&
           find(c.setopt, "curl_easy_setopt") && find(c.perform, "curl_easy_perform") &&
           find(c.getinfo, "curl_easy_getinfo") && find(c.cleanup, "curl_easy_cleanup");
    // Initialised once, here, before any thread uses it.
    if (c.ok) c.ok = c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return c;
}

// The loaded library; ok false when it cannot be loaded. Any thread.
const Curl& curl() {
    static const Curl c = loadCurl();
    return c;
}

struct Transfer {
    std::string* body = nullptr;
    std::size_t cap = 0;
    CURL* handle = nullptr;
    bool tooLarge = false;
    bool badStatus = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl().getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        t->badStatus = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (bytes > t->cap - t->body->size()) {
        t->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->body->append(data, bytes);
    return bytes;
}

}  // namespace

bool parseHttpsAddress(const std::string& address, HttpsAddress& out) {
    if (address.size() < 8 || address.compare(0, 8, kScheme) != 0) return false;
    const size_t start = 8;
    size_t end = address.find_first_of("/?#", start);
    if (end == std::string::npos) end = address.size();
    const std::string authority = address.substr(start, end - start);
    HttpsAddress parts;
    const size_t colon = authority.find(':');
    parts.host = authority.substr(0, colon);
    if (colon != std::string::npos && !parsePort(authority.substr(colon + 1), parts.port)) return false;
    if (parts.host.empty()) return false;
    for (char c : parts.host)
        if (!hostChar(c)) return false;
    std::string rest = address.substr(end);
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
    if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
    static const char* hex = "0123456789ABCDEF";
    parts.path.clear();
    for (unsigned char c : rest) {
        if (c < 0x21 || c > 0x7E) {
            parts.path += '%';
            parts.path += hex[c >> 4];
            parts.path += hex[c & 15];
        } else {
            parts.path += static_cast<char>(c);
        }
    }
    out = parts;
    return true;
}

std::string httpsRequestUrl(const HttpsAddress& parts) {
    std::string url = kScheme + parts.host;
    if (parts.port != 443) url += ":" + std::to_string(parts.port);
    return url + parts.path;
}

void setHttpsTestAuthority(const std::string& caFile) {
    TestAuthority& t = testAuthority();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.file = caFile;
}

int httpsGet(const std::string& address, std::size_t cap, long timeLimitMs, std::string& body) {
    body.clear();
    HttpsAddress parts;
    if (!parseHttpsAddress(address, parts)) return HttpsFailed;
    if (timeLimitMs <= 0) return HttpsTimedOut;
    const Curl& api = curl();
    if (!api.ok) return HttpsFailed;
    CURL* handle = api.easyInit();
    if (!handle) return HttpsFailed;
    std::string authority;
    {
        TestAuthority& t = testAuthority();
        std::lock_guard<std::mutex> lock(t.mutex);
        authority = t.file;
    }
    const std::string url = httpsRequestUrl(parts);
    Transfer t;
    t.body = &body;
    t.cap = cap;
    t.handle = handle;
    // Every setting must take: a library that refuses one (too old for
    // https-only protocol lists, say) makes no request at all.
    bool set = true;
    auto setopt = [&](CURLoption option, auto value) { set = set && api.setopt(handle, option, value) == CURLE_OK; };
    setopt(CURLOPT_URL, url.c_str());
    setopt(CURLOPT_PROTOCOLS_STR, "https");
    setopt(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    setopt(CURLOPT_FOLLOWLOCATION, 1L);
    setopt(CURLOPT_MAXREDIRS, 5L);
    setopt(CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    setopt(CURLOPT_NOSIGNAL, 1L);
    setopt(CURLOPT_TIMEOUT_MS, timeLimitMs);
    setopt(CURLOPT_USERAGENT, "Fendro");
    setopt(CURLOPT_WRITEFUNCTION, onData);
    setopt(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    if (!authority.empty()) setopt(CURLOPT_CAINFO, authority.c_str());
    if (!set) {
        api.cleanup(handle);
        return HttpsFailed;
    }
    const CURLcode code = api.perform(handle);
    long status = 0;
    api.getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    api.cleanup(handle);

    int result = HttpsFailed;
    if (t.badStatus) result = HttpsBadStatus;
    else if (t.tooLarge) result = HttpsTooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT) result = HttpsTimedOut;
    else if (code == CURLE_OK) result = status == 200 ? HttpsOk : HttpsBadStatus;
    if (result != HttpsOk) body.clear();
    return result;
}

void setUrlOpenerForTests(const std::string& program) { gOpener = program.empty() ? "xdg-open" : program; }

bool openUrl(const std::string& address) {
    if (address.size() < 8 || address.compare(0, 8, kScheme) != 0) return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    std::vector<char*> argv{const_cast<char*>(gOpener.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Some openers stay until the browser closes: reap it on a thread of its
    // own so the interface never waits and no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
