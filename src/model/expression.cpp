// The recursive-descent evaluator of typed expressions over named measures.

#include "model/expression.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "model/document.h"
#include "model/measures.h"

namespace {

// Every sign and every parenthesis opens a level; the limit keeps hostile
// text from exhausting the stack.
constexpr int kMaxDepth = 200;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// In UTF-8 the bytes of a letter such as ñ are all 128 or above, so accented names are read whole
// without decoding.
bool startsName(unsigned char c) { return isAsciiLetter(c) || c == '_' || c >= 128; }
bool continuesName(unsigned char c) { return startsName(c) || isDigit(c); }

// Whether a number that from_chars found out of range was too large rather
// than too small: its decimal order of magnitude (digits before the point,
// or minus the zeros right after it, plus the exponent) is positive.
bool overflows(std::string_view num) {
    size_t e = num.find_first_of("eE");
    std::string_view mantissa = num.substr(0, e);
    long order = 0;
    size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    size_t firstNonZero = whole.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
        // "00123.4" has five digits before the point, the first non-zero at index 2, so the order
        // is 3.
        order = long(whole.size() - firstNonZero);
    } else if (point != std::string_view::npos) {
        std::string_view frac = mantissa.substr(point + 1);
        size_t nz = frac.find_first_not_of('0');
        if (nz == std::string_view::npos) return false;  // zero never overflows
        // ".005" has two zeros after the point, so the order is -2.
        order = -long(nz);
    }
    long exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = false;
        if (i < num.size() && (num[i] == '+' || num[i] == '-')) negative = num[i++] == '-';
        for (; i < num.size(); ++i) {
            exponent = exponent * 10 + (num[i] - '0');
            // Stopping here also keeps the sum in range: the largest value reached is
            // 1,000,000,009, which fits even a 32-bit long.
            if (exponent > 100'000'000) break;  // far past any double
        }
        if (negative) exponent = -exponent;
    }
    // The sign is enough because from_chars rejects only magnitudes far from 1: "1e400" gives 1 +
    // 400, "0.001e-400" gives -2 - 400.
    return order + exponent > 0;
}

// One left-to-right pass over the text with a shared cursor, pos_. parseSum calls parseProduct,
// which calls parseFactor, and a parenthesis leads back to parseSum; this nesting gives '*' and
// '/' their precedence. The text and the document are only referenced, so both must outlive the
// parser.
class ExprParser {
public:
    ExprParser(std::string_view text, const Document& doc, double unitFactor)
        : text_(text), doc_(doc), unit_(unitFactor) {}

    // Parses products joined by '+' and '-' from the current position and
    // stops without error at the first byte that is no operator. False once
    // an error is recorded.
    bool parseSum(double& out) {
        double acc = 0;
        if (!parseProduct(acc)) return false;
        for (;;) {
            skipBlanks();
            if (atEnd() || (peek() != '+' && peek() != '-')) break;
            const bool minus = peek() == '-';
            ++pos_;
            double rhs = 0;
            if (!parseProduct(rhs)) return false;
            // Folding into acc as terms arrive makes the operators group from the left: "10-4-3"
            // is 3, not 9.
            acc = minus ? acc - rhs : acc + rhs;
        }
        out = acc;
        return true;
    }

    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    size_t position() const { return pos_; }
    bool usedMeasure() const { return usedMeasure_; }
    const std::string& error() const { return error_; }

private:
    std::string_view text_;
    const Document& doc_;
    double unit_;
    size_t pos_ = 0;
    // Set once a name is resolved, even if it does not affect the result, as in "0*grosor".
    bool usedMeasure_ = false;
    std::string error_;
    int depth_ = 0;

    // Needs !atEnd(). The unsigned type lets startsName compare bytes above 127 correctly.
    unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    bool parseProduct(double& out) {
        double acc = 0;
        if (!parseFactor(acc)) return false;
        for (;;) {
            skipBlanks();
            if (atEnd() || (peek() != '*' && peek() != '/')) break;
            const bool divide = peek() == '/';
            ++pos_;
            double rhs = 0;
            if (!parseFactor(rhs)) return false;
            if (divide) {
                // A divisor that is not a number (a damaged measure) is no
                // zero: the result then says it is not a number.
                if (std::fabs(rhs) < 1e-300) return fail("Divisi\u00f3n entre cero.");
                acc /= rhs;
            } else {
                acc *= rhs;
            }
        }
        out = acc;
        return true;
    }

    bool parseFactor(double& out) {
        // The destructor lowers the depth on each return path, so only nested factors add up, not
        // the successive ones of a long sum.
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(d) { ++depth; }
            ~Level() { --depth; }
        } level(depth_);
        // The innermost number or name takes a level too: 199 parentheses around a number pass,
        // 200 do not.
        if (depth_ > kMaxDepth) return fail("Demasiados par\u00e9ntesis anidados.");
        skipBlanks();
        if (atEnd()) return fail("Falta un valor.");
        const unsigned char c = peek();
        if (c == '+' || c == '-') {
            ++pos_;
            double v = 0;
            // The sign takes a single factor, so "2*-3" and "--3" are valid and give -6 and 3.
            if (!parseFactor(v)) return false;
            out = c == '-' ? -v : v;
            return true;
        }
        if (c == '(') {
            ++pos_;
            double v = 0;
            // parseSum stops at ')' without error, which leaves the check for it to this caller.
            // An empty "()" fails inside, where a factor is expected.
            if (!parseSum(v)) return false;
            skipBlanks();
            if (atEnd() || peek() != ')') return fail("Falta cerrar un par\u00e9ntesis.");
            ++pos_;
            out = v;
            return true;
        }
        if (isDigit(c) || c == '.' || c == ',') return parseNumber(out);
        if (startsName(c)) return parseName(out);
        return fail("No entiendo \u00ab" + std::string(text_.substr(pos_)) + "\u00bb.");
    }

    bool parseNumber(double& out) {
        std::string num;
        // Takes the whole run of digits and separators, even with several points: "1.234,5"
        // becomes "1.234.5", which from_chars does not consume to its end, so it is refused rather
        // than read as a thousands separator.
        while (!atEnd() && (isDigit(peek()) || peek() == '.' || peek() == ',')) {
            num += peek() == ',' ? '.' : char(peek());
            ++pos_;
        }
        // The 'e' belongs to the number only when a sign or digit follows. In "2e" it stays unread
        // and is reported as left over; "2e+" is taken whole and then refused as badly written.
        if (!atEnd() && (peek() == 'e' || peek() == 'E') && pos_ + 1 < text_.size()) {
            const unsigned char next = static_cast<unsigned char>(text_[pos_ + 1]);
            if (next == '+' || next == '-' || isDigit(next)) {
                num += char(peek());
                num += char(next);
                pos_ += 2;
                while (!atEnd() && isDigit(peek())) num += char(peek()), ++pos_;
            }
        }
        double v = 0;
        const char* end = num.data() + num.size();
        auto [ptr, ec] = std::from_chars(num.data(), end, v, std::chars_format::general);
        if (ec == std::errc::invalid_argument || ptr != end)
            return fail("N\u00famero mal escrito: \u00ab" + num + "\u00bb.");
        // "1e400" is an error while "1e-400" counts as 0, so dividing by the latter reports a
        // division by zero.
        if (ec == std::errc::result_out_of_range) {
            if (overflows(num)) return fail("Ese n\u00famero es demasiado grande.");
            v = 0;  // too small to tell from zero
        }
        out = v;
        return true;
    }

    bool parseName(double& out) {
        // The name ends at the first byte that cannot continue it, so "grosor-2" is a subtraction.
        const size_t start = pos_;
        while (!atEnd() && continuesName(peek())) ++pos_;
        const std::string name(text_.substr(start, pos_ - start));
        const NamedMeasure* m = findMeasure(doc_, name);
        if (!m) return fail("No hay ninguna medida que se llame \u00ab" + name + "\u00bb.");
        // With 10 mm per unit a measure of 25 mm enters as 2.5. Typed numbers are not divided,
        // being in work units already.
        out = m->value / unit_;
        usedMeasure_ = true;
        return true;
    }
};

}  // namespace

bool evalExpression(const std::string& text, const Document& doc, double unitFactor, double& value,
                    std::string* error, bool* usedMeasure) {
    // Written as !(x > 0) so that NaN is caught as well.
    if (!(unitFactor > 0) || !std::isfinite(unitFactor)) unitFactor = 1;
    ExprParser parser(text, doc, unitFactor);
    double result = 0;
    const bool parsed = parser.parseSum(result);
    parser.skipBlanks();
    std::string message;
    // The order matters: after a failed parse result is still 0 and says nothing, and NaN must be
    // caught before the size test, since NaN > 1e12 is false. The limit applies in millimetres:
    // 2e11 units of 10 mm are 2e12 and are refused.
    if (!parsed)
        message = parser.error();
    else if (!parser.atEnd())
        message = "Sobra \u00ab" + text.substr(parser.position()) + "\u00bb.";
    else if (!std::isfinite(result))
        message = "El resultado no es un n\u00famero.";
    else if (std::fabs(result * unitFactor) > 1e12)
        message = "Ese n\u00famero es demasiado grande.";
    if (!message.empty()) {
        if (error) *error = std::move(message);
        return false;
    }
    // Outputs are written only past the last check, which keeps the caller's value intact on
    // failure.
    value = result;
    if (usedMeasure) *usedMeasure = parser.usedMeasure();
    return true;
}
