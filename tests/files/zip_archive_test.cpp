#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>

#include "../platform/test_support.h"
#include "files/codec/deflate.h"
#include "files/codec/zip_archive.h"
#include "zip_test_support.h"

namespace {

std::vector<ZipEntry> project() {
    std::string obj;
    while (obj.size() < 5000) obj += "v 1.5 -2.25 3\n";
    return {{"modelo.obj", obj},
            {"laminas.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" data-fendro=\"1\"><!-- Lámina 1 --></svg>"},
            {"proyecto.json", "{\"nombre\":\"Diseño ñandú\"}"}};
}

std::string readError(const std::string& archive) {
    std::vector<ZipEntry> out;
    std::string msg = "untouched";
    if (readZip(archive, out, msg)) return "ok";
    return msg;
}

long peakRssKiB() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Offsets inside a writer's archive with the given entries.
size_t centralOffset(const std::string& zip) { return getU32(zip, zip.size() - 22 + 16); }

// An archive with one deflated entry ("bomba.obj") whose central directory
// record is repeated `copies` times, every copy pointing at the same bytes.
std::string overlappingArchive(const std::string& stream, uint32_t claimed, uint16_t copies) {
    std::string zip = writeZip({ZipEntry{"bomba.obj", std::string(100, 'x')}});
    const size_t cd = centralOffset(zip);
    std::string local = zip.substr(0, cd);
    std::string record = zip.substr(cd, zip.size() - 22 - cd);
    // Put the hand-made stream in place of the entry's data.
    const size_t dataAt = 30 + 9;
    local = local.substr(0, dataAt) + stream;
    putU16(local, 8, 8);
    putU32(local, 18, uint32_t(stream.size()));
    putU32(local, 22, claimed);
    putU16(record, 10, 8);
    putU32(record, 20, uint32_t(stream.size()));
    putU32(record, 24, claimed);
    std::string archive = local;
    for (int i = 0; i < copies; ++i) archive += record;
    std::string end = zip.substr(zip.size() - 22);
    putU16(end, 8, copies);
    putU16(end, 10, copies);
    putU32(end, 12, uint32_t(record.size() * copies));
    putU32(end, 16, uint32_t(local.size()));
    return archive + end;
}

}  // namespace

TEST(ZipArchive, EmptyListIsTheEndRecordAlone) {
    const std::string zip = writeZip({});
    EXPECT_EQ(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    std::vector<ZipEntry> out = {{"old", "x"}};
    std::string msg = "untouched";
    EXPECT_TRUE(readZip(zip, out, msg));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(msg, "untouched");
    EXPECT_EQ(readError(zip.substr(1)), "El archivo está vacío o dañado.");
    EXPECT_EQ(readError(""), "El archivo está vacío o dañado.");
}

TEST(ZipArchive, RoundTripKeepsOrderNamesAndBytes) {
    std::vector<ZipEntry> in = project();
    in.push_back({"vacío.txt", ""});
    in.push_back({"ruido.bin", randomBytes(3000, 1)});
    in.push_back({"sesenta y cuatro", std::string(64, 'a')});
    in.push_back({"sesenta y cinco", std::string(65, 'a')});
    const std::string zip = writeZip(in);
    std::vector<ZipEntry> out;
    std::string msg;
    ASSERT_TRUE(readZip(zip, out, msg)) << msg;
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].data, in[i].data) << in[i].name;
    }
    // Methods as written: walk the local headers.
    std::vector<uint16_t> methods;
    for (size_t at = 0; getU32(zip, at) == 0x04034B50;) {
        methods.push_back(getU16(zip, at + 8));
        EXPECT_EQ(getU16(zip, at + 6), 0x0800);
        at += 30 + getU16(zip, at + 26) + getU32(zip, at + 18);
    }
    EXPECT_EQ(methods, (std::vector<uint16_t>{8, 8, 0, 0, 0, 0, 8}));
    // Writing the same entries again gives the same bytes but for the clock.
    EXPECT_EQ(writeZip(in).size(), zip.size());
}

TEST(ZipArchive, EntriesDeflatedInSeveralBatchesKeepTheirBytesAndChecksums) {
    // Two large entries do not fit one batch of entries deflated together
    // (64 MiB), small and stored ones sit between them: each entry
    // comes back whole, each deflated one as its own stream (the bytes
    // deflateRaw makes of it alone) and with its own CRC-32.
    auto lines = [](size_t size, const char* line) {
        std::string s;
        for (int i = 0; s.size() < size; ++i) s += line + std::to_string(i % 1000) + "\n";
        s.resize(size);
        return s;
    };
    const std::vector<ZipEntry> in = {{"uno.obj", lines(size_t(33) << 20, "v 1.5 2.5 ")},
                                      {"corto.txt", lines(200, "texto ")},
                                      {"dos.obj", lines(size_t(32) << 20, "f 1 2 ")},
                                      {"diminuto", "abc"},
                                      {"tres.svg", lines(size_t(5) << 20, "<path d=\"M 0 ")},
                                      {"carpeta/", ""}};
    const std::string zip = writeZip(in);
    std::vector<ZipEntry> out;
    std::string msg;
    ASSERT_TRUE(readZip(zip, out, msg)) << msg;
    ASSERT_EQ(out.size(), in.size() - 1);  // the folder is left out
    size_t at = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(in[i].name);
        ASSERT_EQ(getU32(zip, at), 0x04034B50u);
        const uint16_t method = getU16(zip, at + 8);
        const uint32_t packed = getU32(zip, at + 18);
        const size_t data = at + 30 + getU16(zip, at + 26);
        EXPECT_EQ(getU32(zip, at + 14), crc32(in[i].data));
        if (i + 1 < in.size()) {
            EXPECT_TRUE(out[i].data == in[i].data);
        }
        if (in[i].data.size() > 64) {
            EXPECT_EQ(method, 8);
            EXPECT_TRUE(zip.compare(data, packed, deflateRaw(in[i].data)) == 0);
        } else {
            EXPECT_EQ(method, 0);
        }
        at = data + packed;
    }
}

// The local time of the save in DOS form: hour × 2048 + minute × 32 +
// second / 2, and (year − 1980) × 512 + month × 32 + day. Any second from
// just before the save to just after it may be the one written, so the test
// holds when the hour or the day turns meanwhile.
TEST(ZipArchive, DateAndTimeAreTheSavesInDosForm) {
    const time_t before = time(nullptr);
    const std::string zip = writeZip(project());
    const time_t after = time(nullptr);
    const uint16_t dosTime = getU16(zip, 10), dosDate = getU16(zip, 12);
    bool found = false;
    for (time_t s = before; s <= after && !found; ++s) {
        struct tm t {};
        ASSERT_NE(localtime_r(&s, &t), nullptr);
        found = dosTime == t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2 &&
                dosDate == (t.tm_year + 1900 - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday;
    }
    EXPECT_TRUE(found) << dosTime << " " << dosDate;
    // The central directory repeats them.
    const size_t central = getU32(zip, zip.size() - 6);
    EXPECT_EQ(getU16(zip, central + 12), dosTime);
    EXPECT_EQ(getU16(zip, central + 14), dosDate);
}

TEST(ZipArchive, FolderAndNamelessEntriesAreCheckedButNotKept) {
    const std::string zip = writeZip({{"carpeta/", ""}, {"", "x"}, {"a", "1"}, {"a", "2"}});
    std::vector<ZipEntry> out;
    std::string msg;
    ASSERT_TRUE(readZip(zip, out, msg)) << msg;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].data, "1");
    EXPECT_EQ(out[1].data, "2");
}

TEST(ZipArchive, EndRecordIsFoundBehindCommentsUpToItsSearchRange) {
    const std::string zip = writeZip(project());
    EXPECT_EQ(readError(zip + std::string(69977, 'c')), "ok");
    EXPECT_EQ(readError(zip + std::string(69978, 'c')),
              "No es un archivo de proyecto válido (no se encuentra su índice).");
    EXPECT_EQ(readError(std::string(100, 'x')), "No es un archivo de proyecto válido (no se encuentra su índice).");
}

TEST(ZipArchive, EachKindOfDamageHasItsMessage) {
    const std::string good = writeZip(project());
    const size_t cd = centralOffset(good);
    const size_t end = good.size() - 22;
    // Central record of the third entry (proyecto.json, stored).
    const size_t third = cd + 46 + 10 + 46 + 11;
    ASSERT_EQ(good.substr(third + 46, 13), "proyecto.json");
    const size_t thirdLocal = getU32(good, third + 42);
    const size_t thirdData = thirdLocal + 30 + 13;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"directory past the end", [&](std::string& z) { putU32(z, end + 16, uint32_t(cd + 1000)); },
         "El archivo de proyecto está cortado."},
        {"central signature", [&](std::string& z) { z[third] = 'X'; }, "El índice del proyecto está dañado."},
        {"more entries announced", [&](std::string& z) { putU16(z, end + 10, 4); },
         "El índice del proyecto está dañado."},
        {"local signature", [&](std::string& z) { z[thirdLocal + 1] = 'X'; },
         "Una parte del proyecto está dañada: proyecto.json"},
        {"local offset past the end", [&](std::string& z) { putU32(z, third + 42, uint32_t(z.size())); },
         "Una parte del proyecto está dañada: proyecto.json"},
        {"data past the end", [&](std::string& z) { putU32(z, third + 20, 0x7FFFFFFF); },
         "El archivo de proyecto está cortado."},
        {"one byte of stored data", [&](std::string& z) { z[thirdData + 3] ^= 1; },
         "Una parte del proyecto no pasa la comprobación: proyecto.json"},
        {"size", [&](std::string& z) { putU32(z, third + 24, 3); },
         "Una parte del proyecto no pasa la comprobación: proyecto.json"},
        {"method", [&](std::string& z) { putU16(z, third + 10, 12); },
         "Compresión no admitida en proyecto.json"},
        {"deflated data", [&](std::string& z) { z[30 + 10] = '\xff'; z[30 + 11] = '\xff'; },
         "No se ha podido descomprimir: modelo.obj"},
        {"deflated size over 256 MiB", [&](std::string& z) { putU32(z, cd + 24, (256u << 20) + 1); },
         "Una parte del proyecto es demasiado grande para abrirla (más de 256 MB): modelo.obj"},
        {"entries overlap", [&](std::string& z) { putU32(z, third + 42, 0); }, "El índice del proyecto está dañado."},
    };
    for (const Case& c : cases) {
        std::string z = good;
        c.damage(z);
        EXPECT_EQ(readError(z), c.message) << c.what;
    }
}

TEST(ZipArchive, EntriesTogetherAreCapped) {
    // Three honest-looking entries of 200 MiB each: over the total of 512 MiB.
    std::vector<ZipEntry> in = {{"a", std::string(100, 'a')}, {"b", std::string(100, 'b')}, {"c", std::string(100, 'c')}};
    std::string zip = writeZip(in);
    size_t at = centralOffset(zip);
    for (int i = 0; i < 3; ++i) {
        putU32(zip, at + 24, 200u << 20);
        at += 46 + 1;
    }
    EXPECT_EQ(readError(zip), "El proyecto es demasiado grande para abrirlo.");
}

// One deflated entry that really inflates to 256 MiB, listed a thousand
// times in the index: refused before anything is inflated.
TEST(ZipArchive, ZipBombIsRefusedQuicklyWithLittleMemory) {
    const std::string stream = zerosStream(size_t(256) << 20);
    const long before = peakRssKiB();
    EXPECT_EQ(readError(overlappingArchive(stream, 256u << 20, 1000)), "El índice del proyecto está dañado.");
    // The same entry once, claiming 256 MiB but holding a small stream: the
    // claim is refused from the index, before anything is inflated.
    EXPECT_EQ(readError(overlappingArchive(zerosStream(1000), 256u << 20, 1)),
              "Una parte del proyecto dice descomprimirse a un tamaño desmesurado para lo que ocupa: bomba.obj");
    EXPECT_LT(peakRssKiB() - before, 48 * 1024);
}

TEST(ZipArchive, EntriesTellWhatTheyTakePackedAndTheItemsThatAllows) {
    // Stored (64 bytes or fewer): what it takes is its size; deflated: the
    // deflate stream, here 1 MB of one byte in a few kilobytes.
    const std::string zip = writeZip({{"a.json", "{}\n"}, {"b.svg", std::string(1 << 20, 'g')}});
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(readZip(zip, entries).done());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].packedSize, 3u);
    EXPECT_GT(entries[1].packedSize, 0u);
    EXPECT_LT(entries[1].packedSize, 8000u);
    // 16 items a packed byte, never under 100,000 nor over 3,000,000.
    const struct {
        uint64_t packed;
        size_t items;
    } cases[] = {{0, 100000},       {6250, 100000},        {6251, 100016},       {10000, 160000},
                 {187500, 3000000}, {1 << 20, 3000000}, {uint64_t(1) << 40, 3000000}};
    for (const auto& c : cases) EXPECT_EQ(zipEntryItemBudget(c.packed), c.items) << c.packed;
}

TEST(ZipArchive, EntriesNotWantedAreCheckedInTheIndexButNotInflated) {
    // Ten deflated entries and a small one, the first with its deflate
    // stream spoiled: read whole, the archive fails on it; asked for the
    // small one only, the reader never inflates the others, so the spoiled
    // stream is not even seen. The folder entry is never asked about.
    std::vector<ZipEntry> in;
    for (int i = 0; i < 10; ++i) in.push_back({"miniatura" + std::to_string(i) + ".png", std::string(1 << 20, 'a' + i)});
    in.push_back({"modelo.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n"});
    in.push_back({"carpeta/", ""});
    std::string zip = writeZip(in);
    const size_t stream = 30 + in[0].name.size();
    for (size_t k = stream + 2; k < stream + 12; ++k) zip[k] = char(~zip[k]);
    std::vector<ZipEntry> entries;
    EXPECT_NE(readZip(zip, entries).status, ZipStatus::Done);
    std::vector<std::string> asked;
    ASSERT_TRUE(readZip(zip, entries, [&](const std::string& name) {
                    asked.push_back(name);
                    return name == "modelo.obj";
                }).done());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "modelo.obj");
    EXPECT_EQ(entries[0].data, "v 0 0 0\nv 1 0 0\nl 1 2\n");
    ASSERT_EQ(asked.size(), 11u);
    EXPECT_EQ(asked[0], "miniatura0.png");
    EXPECT_EQ(asked[10], "modelo.obj");
    // The index is still checked whole: a cut archive is refused whatever
    // the caller wants.
    EXPECT_EQ(readZip(zip.substr(0, zip.size() - 30), entries, [](const std::string&) { return false; }).status,
              ZipStatus::NoIndex);
}

TEST(ZipArchive, WriterRefusesWhatTheFormatCannotHold) {
    std::vector<ZipEntry> many(65536);
    std::string out = "stale", msg;
    EXPECT_EQ(writeZip(many, out).status, ZipStatus::WriteTooBig);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(writeZip(many).empty());
    many.pop_back();
    EXPECT_TRUE(writeZip(many, out).done());
    std::vector<ZipEntry> back;
    EXPECT_TRUE(readZip(out, back, msg)) << msg;
    EXPECT_TRUE(back.empty());  // all nameless
}

// A save that succeeds must reopen: an entry over what the reader inflates is
// stored instead, and entries together over what it opens are refused.
TEST(ZipArchive, WriterGivesOnlyArchivesTheReaderOpens) {
    {
        const std::vector<ZipEntry> in = {{"modelo.obj", std::string(kZipMaxEntrySize + 1, 'v')}};
        const std::string zip = writeZip(in);
        ASSERT_FALSE(zip.empty());
        EXPECT_EQ(getU16(zip, 8), 0);  // stored
        std::vector<ZipEntry> out;
        std::string msg;
        EXPECT_TRUE(readZip(zip, out, msg)) << msg;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].data == in[0].data);
    }
    const std::vector<ZipEntry> in = {{"a", std::string(kZipMaxTotalSize / 2, 'a')},
                                      {"b", std::string(kZipMaxTotalSize / 2, 'b')},
                                      {"c", "c"}};
    std::string out = "stale";
    EXPECT_EQ(writeZip(in, out).status, ZipStatus::WriteTooBig);
    EXPECT_TRUE(out.empty());
}

// Names in messages come from the file: they cannot break the message (or the
// log line it becomes) into several lines, nor pass broken UTF-8 on.
TEST(ZipArchive, EntryNamesInMessagesStayOneReadableLine) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Diseño ñandú €.obj", "Diseño ñandú €.obj"},
        {"a\nb\r\tc\x7f", "a?b??c?"},
        {"x\n2026-01-01 00:00:00  falso", "x?2026-01-01 00:00:00  falso"},
        {"cortado\xC3", "cortado?"},
        {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xFF", "??????????"},
        {std::string(1000, 'n'), std::string(200, 'n') + "…"},
    };
    for (const Case& c : cases) {
        std::string zip = writeZip({ZipEntry{c.name, "dato"}});
        putU32(zip, centralOffset(zip) + 16, 0);  // wrong CRC
        EXPECT_EQ(readError(zip), "Una parte del proyecto no pasa la comprobación: " + c.shown) << c.shown;
    }
}
