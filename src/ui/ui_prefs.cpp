/*
 * Turns the preferences text into a UiPrefs record and back, and keeps the toolbar arrangement
 * consistent while it is edited. readUiPrefs resets the record, takes the text line by line, and
 * settles toolbar orders and shortcut conflicts only after the last line, when every claim is
 * known. writeUiPrefs emits the same format, so the words, separators and line order of the two
 * must change together. The toolbar functions share one rule: a bar's place is its side plus its
 * order, and renumberBarOrders closes gaps and ties in those orders.
 */
#include "ui/ui_prefs.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include "ui/tool_aliases.h"

namespace {

// Larger than the orders that renumbering or the reader produces, so a bar given it sorts last on
// its new side until the next renumbering.
constexpr int kMovedBarOrder = 1048576;

bool validBar(const std::vector<BarState>& bars, int bar) { return bar >= 0 && size_t(bar) < bars.size(); }

// A decimal integer that takes the whole piece (blanks and a sign before it
// allowed); an empty piece reads as 0.
bool readWholeInt(std::string_view s, int& out) {
    if (s.empty()) {
        out = 0;
        return true;
    }
    int v = 0;
    bool rest = false;
    // Anything after the number, even a blank, sets rest and refuses the piece: " 7" reads as 7,
    // while "7 " and "7x" fail and leave out untouched.
    if (readCommaInts(s, 1, &v, rest) != 1 || rest) return false;
    out = v;
    return true;
}

// With exact, text after the third number refuses the colour; without it "10,20,30 x" still
// passes. A component outside 0 to 255 refuses the whole colour instead of being clamped, and out
// is written only on success.
bool readColor(std::string_view s, bool exact, Color3& out) {
    int v[3];
    bool rest = false;
    if (readCommaInts(s, 3, v, rest) != 3 || (exact && rest)) return false;
    for (int c : v)
        if (c < 0 || c > 255) return false;
    out = Color3{static_cast<unsigned char>(v[0]), static_cast<unsigned char>(v[1]), static_cast<unsigned char>(v[2])};
    return true;
}

std::string colorText(Color3 c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d,%d,%d", c.r, c.g, c.b);
    return buf;
}

// The first exact match or -1; case and accents must agree byte for byte.
int indexOf(const std::vector<std::string>& list, std::string_view s) {
    auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The toolbar properties after the name of a "barra" line; each missing or
// unreadable piece is one invalid datum and leaves its property alone.
int readBarPieces(const std::vector<std::string_view>& pieces, BarState& bar) {
    int invalid = 0;
    auto piece = [&](size_t i) -> const std::string_view* { return i < pieces.size() ? &pieces[i] : nullptr; };
    // The index in this table is stored as the DockSide value, so its order must follow that enum
    // and its words must match dockSideName.
    static const char* const kSides[] = {"izquierda", "derecha", "arriba", "abajo"};
    static const char* const kSizes[] = {"compacto", "normal", "grande"};
    bool ok = false;
    if (auto p = piece(1))
        for (int i = 0; i < 4 && !ok; ++i)
            if (*p == kSides[i]) bar.side = i, ok = true;
    // Adds 1 when no word matched; ok is then cleared for the next property. "Medir|arriba|2" sets
    // side 2 and order 2, then counts 3 for the missing size, visibility and colour.
    invalid += !ok;
    ok = false;
    int order = 0;
    // An empty piece passes as order 0. The ceiling of 999 keeps orders from the file below the
    // 1000 + i that readUiPrefs gives to bars without a line.
    if (auto p = piece(2); p && readWholeInt(*p, order) && order >= 0 && order <= 999) bar.order = order, ok = true;
    invalid += !ok;
    ok = false;
    if (auto p = piece(3))
        for (int i = 0; i < 3 && !ok; ++i)
            if (*p == kSizes[i]) bar.size = i, ok = true;
    invalid += !ok;
    ok = false;
    if (auto p = piece(4); p && (*p == "si" || *p == "no")) bar.visible = *p == "si", ok = true;
    invalid += !ok;
    ok = false;
    // "-" is a valid way to say no colour. The commas of a colour survive because the line was
    // split at "|" only.
    if (auto p = piece(5)) {
        Color3 c;
        if (*p == "-")
            bar.hasColor = false, ok = true;
        else if (readColor(*p, false, c))
            bar.hasColor = true, bar.color = c, ok = true;
    }
    invalid += !ok;
    return invalid;
}

}  // namespace

UiPrefs& uiPrefs() {
    static UiPrefs prefs{{}, {}, {}, defaultBars(barNames()), {}};
    return prefs;
}

// These texts are also the keys of the "barra" lines, compared exactly, so renaming one makes the
// lines saved under the old name count as invalid.
const std::vector<std::string>& barNames() {
    static const std::vector<std::string> names{"Curvas", "Editar curvas", "Superficies", "Sólidos", "Transformar",
                                                "Editar", "Anotar",        "Medir",       "Ayudas"};
    return names;
}

std::vector<BarState> defaultBars(const std::vector<std::string>& names) {
    std::vector<BarState> bars;
    // The values are positional and must follow the field order of BarState.
    for (size_t i = 0; i < names.size(); ++i) bars.push_back({names[i], true, kDockLeft, int(i), 1, false, {}});
    return bars;
}

std::vector<int> barsOnSide(const std::vector<BarState>& bars, int side) {
    std::vector<int> out;
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].side == side) out.push_back(int(i));
    // The indices were collected in table order, so a stable sort is what makes equal orders keep
    // it. Orders 5, 2, 5 for bars 0, 1, 2 give the list 1, 0, 2.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return bars[a].order < bars[b].order; });
    return out;
}

void renumberBarOrders(std::vector<BarState>& bars) {
    for (int side = 0; side < 4; ++side) {
        int n = 0;
        // barsOnSide returns its own list, so changing the orders inside the loop does not disturb
        // the iteration.
        for (int i : barsOnSide(bars, side)) bars[i].order = n++;
    }
}

void setBarSide(std::vector<BarState>& bars, int bar, int side) {
    if (!validBar(bars, bar) || side < 0 || side > 3 || bars[bar].side == side) return;
    bars[bar].side = side;
    // The oversized order puts the bar after those already there; the renumbering then turns it
    // into a plain position and closes the gap on the side it left.
    bars[bar].order = kMovedBarOrder;
    renumberBarOrders(bars);
}

void moveBarInZone(std::vector<BarState>& bars, int bar, int delta) {
    if (!validBar(bars, bar)) return;
    // Swapping only works on distinct orders: two bars that both held 0 would stay where they
    // were. Renumbering first also makes each order equal to its position in the list.
    renumberBarOrders(bars);
    std::vector<int> list = barsOnSide(bars, bars[bar].side);
    long p = long(std::find(list.begin(), list.end(), bar) - list.begin());
    long q = p + long(delta);
    if (q < 0 || q >= long(list.size())) return;
    // The two bars trade places and those between stay put. With the list 4, 0, 7, moving bar 0 by
    // 1 gives p = 1 and q = 2, and the side becomes 4, 7, 0.
    std::swap(bars[list[p]].order, bars[list[q]].order);
}

// Builds the target side's list as it should end up, then compares it with the normalised orders
// to tell whether anything moved. With bars 0, 1, 2 on one side, placing 2 before 0 yields 2, 0, 1
// and returns true; placing 0 before 1 yields the same list and returns false.
bool placeBar(std::vector<BarState>& bars, int bar, int side, int beforeBar) {
    if (!validBar(bars, bar) || side < 0 || side > 3 || beforeBar == bar) return false;
    if (!validBar(bars, beforeBar) || bars[beforeBar].side != side) beforeBar = -1;
    // Done before comparing, so mere gaps in the old orders are not reported as a change.
    renumberBarOrders(bars);
    std::vector<int> list = barsOnSide(bars, side);
    // The bar is taken out first so that it cannot appear twice when it moves within its own side.
    std::erase(list, bar);
    auto at = std::find(list.begin(), list.end(), beforeBar);
    list.insert(beforeBar < 0 ? list.end() : at, bar);
    bool changed = bars[bar].side != side;
    bars[bar].side = side;
    for (size_t i = 0; i < list.size(); ++i) {
        if (bars[list[i]].order != int(i)) changed = true;
        bars[list[i]].order = int(i);
    }
    // The target side is already numbered; this closes the gap on the side the bar left.
    if (changed) renumberBarOrders(bars);
    return changed;
}

const char* dockSideName(int side) {
    switch (side) {
        case kDockRight: return "derecha";
        case kDockTop: return "arriba";
        case kDockBottom: return "abajo";
        default: return "izquierda";
    }
}

// The result is a view into the caller's text and must not outlive it. Dropping a trailing CR lets
// files with CRLF line ends read like the others.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// There is always one piece more than there are separators, so even an empty text gives one empty
// piece and callers may use element 0 unchecked. The pieces are views into the text.
std::vector<std::string_view> splitFields(std::string_view text, char c) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(c, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int readCommaInts(std::string_view s, int count, int* out, bool& rest) {
    size_t pos = 0;
    int read = 0;
    for (; read < count; ++read) {
        if (read > 0) {
            // The comma must stand right after the previous number: "10, 20" reads two numbers,
            // "10 ,20" only one.
            if (pos >= s.size() || s[pos] != ',') break;
            ++pos;
        }
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
        bool negative = false;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
        // from_chars takes a minus of its own: "--5" would read as 5. One sign only.
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') break;
        // The digits are read without their sign into a wider type, so "-2147483648" fits before
        // it is negated, while "2147483648" is caught by the range test below.
        long long v = 0;
        auto [end, ec] = std::from_chars(s.data() + pos, s.data() + s.size(), v);
        if (ec != std::errc()) break;
        if (negative) v = -v;
        if (v < INT_MIN || v > INT_MAX) break;
        out[read] = int(v);
        pos = size_t(end - s.data());
    }
    rest = pos < s.size();
    return read;
}

int readUiPrefs(std::string_view text, UiPrefs& prefs, const std::vector<ActionDef>& actions,
                const std::vector<std::string>& names, int& altCount) {
    // The record is emptied before reading, so nothing from an earlier load survives, and a
    // property without a valid line ends up at its default.
    prefs.userAliases.clear();
    prefs.removedAliases.clear();
    prefs.shortcutOverrides.clear();
    prefs.backgrounds = {};
    prefs.bars = defaultBars(names);
    altCount = 0;
    int invalid = 0;
    std::vector<bool> named(names.size(), false);
    bool anyBarNamed = false;
    // Shortcuts wait here instead of going straight into the record, because conflicts between
    // actions can only be settled once all lines are read.
    std::vector<ShortcutOverride> kept;  // accepted "atajo" lines, in file order

    auto hasAction = [&](std::string_view id) {
        return std::any_of(actions.begin(), actions.end(), [&](const ActionDef& a) { return a.id == id; });
    };
    auto isOfficialAlias = [](std::string_view a) {
        for (const AliasDef& d : aliasTable())
            if (std::find(d.aliases.begin(), d.aliases.end(), a) != d.aliases.end()) return true;
        return false;
    };

    size_t start = 0;
    for (size_t lines = 0; start <= text.size() && lines < kMaxPreferenceLines; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimBlanks(text.substr(start, end - start));
        // Advanced before the tests below, so a skipped line still moves the loop on. After the
        // last line start becomes text.size() + 1, which ends it.
        start = end + 1;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.size() > kMaxPreferenceLineBytes) continue;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);

        if (key == "alias") {
            std::vector<std::string_view> f = splitFields(value, '|');
            std::string folded = f.size() == 2 ? foldToBaseCapitals(f[0], false) : std::string();
            // The check receives the record as filled so far, so the aliases and removals of
            // earlier lines are already in it.
            if (f.size() == 2 && checkAlias(folded, f[1], prefs).empty())
                prefs.userAliases.push_back({folded, std::string(f[1])});
            else
                ++invalid;
        } else if (key == "alias_quitado") {
            std::string folded = foldToBaseCapitals(value, false);
            bool taken = std::any_of(prefs.userAliases.begin(), prefs.userAliases.end(),
                                     [&](const UserAlias& u) { return u.alias == folded; });
            // A removal is refused once a user alias has taken the same text, so the removal line
            // must come before the alias line that reuses an official alias. writeUiPrefs keeps
            // that order.
            if (!folded.empty() && isOfficialAlias(folded) && !taken && indexOf(prefs.removedAliases, folded) < 0)
                prefs.removedAliases.push_back(folded);
            else
                ++invalid;
        } else if (key == "atajo") {
            size_t bar = value.find('|');
            std::string_view id = bar == std::string_view::npos ? std::string_view() : value.substr(0, bar);
            // Only accepted lines count as repeats: if an action's first line was dropped, a later
            // one may still apply.
            bool repeated = std::any_of(kept.begin(), kept.end(), [&](const ShortcutOverride& o) { return o.actionId == id; });
            if (id.empty() || !hasAction(id) || repeated) {
                ++invalid;
                continue;
            }
            std::vector<KeyChord> defaults = actionChords(id, actions, {});
            std::vector<KeyChord> accepted;
            int refused = 0;
            for (std::string_view piece : splitFields(value.substr(bar + 1), ';')) {
                piece = trimBlanks(piece);
                if (piece.empty()) continue;
                KeyChord chord = 0;
                if (!parseChord(piece, chord)) {
                    ++refused;
                } else if (!checkChord(chord, defaults).empty()) {
                    ++refused;
                    // Counts Alt only for chords that parsed but failed checkChord; unreadable
                    // pieces and surplus ones are left out.
                    if (chordMods(chord) & kModAlt) ++altCount;
                } else if (accepted.size() >= 2) {
                    ++refused;
                } else {
                    accepted.push_back(chord);
                }
            }
            invalid += refused;
            // When every chord given was refused, the line is dropped and the action keeps its
            // defaults. A line with no chords at all, "atajo=id|", has nothing refused and is kept
            // as a deliberate empty set.
            if (refused > 0 && accepted.empty()) continue;
            kept.push_back({std::string(id), accepted});
        } else if (key == "barra") {
            std::vector<std::string_view> f = splitFields(value, '|');
            int b = indexOf(names, f[0]);
            // The first line for a bar wins; a second one counts as a single invalid datum,
            // whatever it holds.
            if (b < 0 || named[size_t(b)]) {
                ++invalid;
                continue;
            }
            named[size_t(b)] = true;
            anyBarNamed = true;
            invalid += readBarPieces(f, prefs.bars[size_t(b)]);
        } else if (key == "fondo3d" || key == "fondo2d") {
            std::string_view v = trimBlanks(value);
            // Both forms mean no custom colour and are not counted as invalid.
            if (v.empty() || v == "auto") continue;
            Color3 c;
            if (!readColor(v, true, c)) {
                ++invalid;
            } else if (key == "fondo3d") {
                prefs.backgrounds.custom3d = true;
                prefs.backgrounds.color3d = c;
            } else {
                prefs.backgrounds.customSheets = true;
                prefs.backgrounds.colorSheets = c;
            }
        }
    }

    // No "barra" line at all means the default arrangement, as the writer leaves it, and is no
    // error. Once one bar is named, each unnamed one counts as invalid and goes after the named
    // ones on the left: bars 0 and 2 get 1000 and 1002, and keep table order.
    if (anyBarNamed)
        for (size_t i = 0; i < names.size(); ++i)
            if (!named[i]) {
                prefs.bars[i].order = 1000 + int(i);
                ++invalid;
            }
    renumberBarOrders(prefs.bars);

    // A chord belongs to the first action in list order that claims it.
    std::vector<KeyChord> held;
    // Walks the actions, not the file, so the order of the lines does not decide who wins. Each
    // action claims its override if it has one, else its defaults, which lets two actions exchange
    // chords. A chord already held, even by the same action, is dropped and counted.
    for (const ActionDef& a : actions) {
        auto line = std::find_if(kept.begin(), kept.end(), [&](const ShortcutOverride& o) { return o.actionId == a.id; });
        std::vector<KeyChord> chords = line != kept.end() ? line->chords : a.defaultChords;
        std::vector<KeyChord> remaining;
        bool dropped = false;
        for (KeyChord c : chords) {
            if (std::find(held.begin(), held.end(), c) != held.end()) {
                dropped = true;
                ++invalid;
            } else {
                remaining.push_back(c);
                held.push_back(c);
            }
        }
        // An action that has no line and lost nothing gets no override, so its defaults stay in
        // force.
        if (line != kept.end() || dropped) setShortcutOverride(a.id, remaining, prefs.shortcutOverrides);
    }
    return invalid;
}

std::string writeUiPrefs(const UiPrefs& prefs, const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& a : prefs.removedAliases) out += "alias_quitado=" + a + "\n";
    for (const UserAlias& u : prefs.userAliases) out += "alias=" + u.alias + "|" + u.toolName + "\n";
    for (const ShortcutOverride& o : prefs.shortcutOverrides) {
        out += "atajo=" + o.actionId + "|";
        // The separator goes before each chord but the first; an override without chords writes
        // "atajo=id|", which reads back as an empty set.
        for (size_t i = 0; i < o.chords.size(); ++i) out += (i ? ";" : "") + chordText(o.chords[i]);
        out += "\n";
    }
    // Works on a copy because the record is const, and renumbers it so that gaps in the orders
    // alone do not make the arrangement differ from the default.
    std::vector<BarState> bars = prefs.bars;
    renumberBarOrders(bars);
    std::vector<BarState> defaults = defaultBars(names);
    bool same = bars.size() == defaults.size();
    for (size_t i = 0; same && i < bars.size(); ++i) {
        const BarState &b = bars[i], &d = defaults[i];
        // The colour is compared only when in use, since a leftover value without hasColor has no
        // effect on the line written.
        same = b.name == d.name && b.visible == d.visible && b.side == d.side && b.order == d.order &&
               b.size == d.size && b.hasColor == d.hasColor && (!b.hasColor || b.color == d.color);
    }
    if (!same) {
        static const char* const kSizes[] = {"compacto", "normal", "grande"};
        // One changed bar writes them all, because the reader counts a bar without a line as
        // invalid once another has one.
        for (const BarState& b : bars)
            out += "barra=" + b.name + "|" + dockSideName(b.side) + "|" + std::to_string(b.order) + "|" +
                   (b.size >= 0 && b.size <= 2 ? kSizes[b.size] : "normal") + "|" + (b.visible ? "si" : "no") + "|" +
                   (b.hasColor ? colorText(b.color) : "-") + "\n";
    }
    if (prefs.backgrounds.custom3d) out += "fondo3d=" + colorText(prefs.backgrounds.color3d) + "\n";
    if (prefs.backgrounds.customSheets) out += "fondo2d=" + colorText(prefs.backgrounds.colorSheets) + "\n";
    return out;
}
