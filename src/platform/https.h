#pragma once

// The program's only network traffic: an HTTPS GET of a small file (the
// update check's version file) and handing an https address to the desktop's
// browser. Both take nothing but addresses that begin with "https://".
//
// The request goes through libcurl with certificate and host verification
// always on, TLS 1.2 or later, https as the only protocol (also for
// redirects), no cookies and the user agent "Fendro". The address is split
// into host, port and path by our own rules and rebuilt from those parts, so
// nothing else in it (user information, a fragment, stray control bytes)
// reaches the request.

#include <cstddef>
#include <string>

// Result codes of httpsGet.
enum HttpsResult : int {
    HttpsOk = 0,        // status 200 and the whole body within the cap
    HttpsFailed = 1,    // address refused, connection or TLS failure, any other error
    HttpsBadStatus = 2, // the server answered with a status other than 200
    HttpsTooLarge = 3,  // the body would pass the cap
    HttpsTimedOut = 4,  // the time limit ran out
};

// The parts a request is made of.
struct HttpsAddress {
    std::string host;
    int port = 443;
    std::string path = "/";  // with its query, without its fragment
};

// Splits an https address. False for an address that does not begin with
// "https://" (the scheme in capitals included), an empty host, a host with
// characters other than letters, digits, '.', '-' and '_', or a port outside
// 1 to 65,535. The path always begins with "/"; bytes below 0x21 and above
// 0x7E in it are percent-encoded.
bool parseHttpsAddress(const std::string& address, HttpsAddress& out);

// The address a request is made to, rebuilt from the parts.
std::string httpsRequestUrl(const HttpsAddress& parts);

// Fetches the address into body (emptied first). The body is read only up to
// cap bytes: one byte more gives HttpsTooLarge with the body emptied. The
// whole exchange must finish within timeLimitMs. A status other than 200
// gives HttpsBadStatus with the body emptied. Safe to call from any thread;
// libcurl is initialised once.
int httpsGet(const std::string& address, std::size_t cap, long timeLimitMs, std::string& body);

// Tests only: an extra certificate authority file trusted besides the
// system's (a loopback server with a test certificate). Verification stays
// on; an empty path restores the system's store alone.
void setHttpsTestAuthority(const std::string& caFile);

// Opens an https address in the user's browser: the opener ("xdg-open") is
// started directly, without a shell, with the address as its one argument.
// False without starting anything when the address does not begin with
// "https://" or holds control bytes; false when the opener cannot start.
// True once the opener has started (it is not waited for).
bool openUrl(const std::string& address);

// Tests only: the program openUrl starts instead of "xdg-open" ("" restores it).
void setUrlOpenerForTests(const std::string& program);
