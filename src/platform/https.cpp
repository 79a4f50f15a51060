#include "platform/https.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>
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
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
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

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return HttpsFailed;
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
    t.handle = curl;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeLimitMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Fendro");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    if (!authority.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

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
