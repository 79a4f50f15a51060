#include "files/codec/zip_status.h"

#include <cstdint>

#include "files/codec/zip_archive.h"

namespace {

// Length of the UTF-8 sequence at `at`, or 0 when it is not well formed
// (cut, overlong, a surrogate or past U+10FFFF).
size_t utf8Length(const std::string& s, size_t at) {
    const unsigned char b = uint8_t(s[at]);
    if (b < 0x80) return 1;
    size_t len;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
    else return 0;
    if (s.size() - at < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = uint8_t(s[at + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// An entry name as a message shows it. The name comes from the file: line
// breaks, other control characters and broken UTF-8 become "?", so that the
// message stays one readable line (also in the log), and a name of up to
// 64 KiB is cut short.
std::string shownName(const std::string& name) {
    constexpr size_t kMaxShown = 200;
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        if (shown.size() >= kMaxShown) {
            shown += "…";
            break;
        }
        const size_t len = utf8Length(name, at);
        const unsigned char b = uint8_t(name[at]);
        if (len == 0 || (len == 1 && (b < 0x20 || b == 0x7F))) {
            shown += '?';
            ++at;
        } else {
            shown.append(name, at, len);
            at += len;
        }
    }
    return shown;
}

}  // namespace

// The cap in the words of the sentence (kZipMaxEntrySize).
static_assert(kZipMaxEntrySize == size_t(256) << 20, "the sentence names the cap");

std::string statusText(const ZipOutcome& outcome) {
    const std::string entry = shownName(outcome.entry);
    switch (outcome.status) {
        case ZipStatus::Done: return {};
        case ZipStatus::Empty: return "El archivo está vacío o dañado.";
        case ZipStatus::NoIndex: return "No es un archivo de proyecto válido (no se encuentra su índice).";
        case ZipStatus::Cut: return "El archivo de proyecto está cortado.";
        case ZipStatus::IndexDamaged: return "El índice del proyecto está dañado.";
        case ZipStatus::PartDamaged: return "Una parte del proyecto está dañada: " + entry;
        case ZipStatus::Encrypted: return "El proyecto está cifrado y no se puede abrir.";
        case ZipStatus::TooBig: return "El proyecto es demasiado grande para abrirlo.";
        case ZipStatus::PartTooBig:
            return "Una parte del proyecto es demasiado grande para abrirla (más de 256 MB): " + entry;
        case ZipStatus::PartExpands:
            return "Una parte del proyecto dice descomprimirse a un tamaño desmesurado para lo que ocupa: " + entry;
        case ZipStatus::CannotInflate: return "No se ha podido descomprimir: " + entry;
        case ZipStatus::Method: return "Compresión no admitida en " + entry;
        case ZipStatus::CheckFailed: return "Una parte del proyecto no pasa la comprobación: " + entry;
        case ZipStatus::WriteTooBig: return "El proyecto es demasiado grande para guardarlo en un solo archivo.";
    }
    return {};
}
