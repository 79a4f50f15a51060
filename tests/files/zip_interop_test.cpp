// The project archive against real ZIP tools: unzip and Python's zipfile read
// what we write; we read what Info-ZIP zip and Python's zipfile write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "../platform/test_support.h"
#include "files/codec/deflate_parallel.h"
#include "files/codec/zip_archive.h"
#include "platform/files.h"
#include "test_paths.h"

namespace {

std::vector<ZipEntry> projectEntries() {
    std::string obj = "# Fendro\n";
    for (int i = 0; i < 500; ++i) obj += "v " + std::to_string(i) + ".5 -2.25 3\n";
    return {{"modelo.obj", obj},
            {"laminas.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" data-fendro=\"1\"><text>Lámina ñ</text></svg>"},
            {"proyecto.json", "{\"nombre\":\"Diseño\"}"},
            {"Diseño ñandú/señal €.txt", std::string(300, 'x')}};
}

std::map<std::string, std::string> asMap(const std::vector<ZipEntry>& entries) {
    std::map<std::string, std::string> m;
    for (const ZipEntry& e : entries) m[e.name] = e.data;
    return m;
}

bool readArchive(const std::string& path, std::vector<ZipEntry>& entries, std::string& msg) {
    std::string bytes;
    if (!readFileText(path, bytes)) {
        msg = "unreadable";
        return false;
    }
    return readZip(bytes, entries, msg);
}

// Our archive of the entries, written at zip in dir, passes unzip's test;
// Python's zipfile tests it and reads every entry with the digest of its
// bytes (and, where methods is set, its compression method: 8 deflated,
// 0 stored); our reader reads the entries back as they were.
void expectArchiveReadsBack(const TempDir& dir, const std::string& zip, const std::vector<ZipEntry>& entries,
                            bool methods) {
    ASSERT_TRUE(writeFileAtomic(zip, writeZip(entries)));
    std::string out;
    EXPECT_EQ(runShell("unzip -t '" + zip + "'", &out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    spit(dir.file("check.py"),
         std::string("import sys, zipfile, hashlib\n"
                     "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                     "    assert z.testzip() is None\n"
                     "    for i in z.infolist():\n") +
             (methods ? "        print(i.filename, i.compress_type, hashlib.sha1(z.read(i)).hexdigest())\n"
                      : "        print(i.filename, hashlib.sha1(z.read(i)).hexdigest())\n"));
    ASSERT_EQ(runShell("python3 " + dir.file("check.py") + " " + zip, &out), 0) << out;
    std::string want;
    for (const ZipEntry& e : entries) {
        spit(dir.file("orig"), e.data);
        std::string digest;
        ASSERT_EQ(runShell("sha1sum " + dir.file("orig"), &digest), 0);
        // A model is deflated; noise does not shrink and is stored.
        const std::string method = !methods ? " " : e.name.ends_with(".obj") ? " 8 " : " 0 ";
        want += e.name + method + digest.substr(0, 40) + "\n";
    }
    EXPECT_EQ(out, want);
    std::vector<ZipEntry> back;
    std::string msg;
    ASSERT_TRUE(readArchive(zip, back, msg)) << msg;
    EXPECT_EQ(asMap(back), asMap(entries));
}

}  // namespace

TEST(ZipInterop, UnzipAcceptsOurArchiveWithItsAccentedNames) {
    TempDir dir;
    const auto entries = projectEntries();
    const std::string zip = dir.file("proyecto.fendro");
    ASSERT_TRUE(writeFileAtomic(zip, writeZip(entries)));
    std::string out;
    EXPECT_EQ(runShell("unzip -t '" + zip + "'", &out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    ASSERT_EQ(runShell("LC_ALL=C.UTF-8 unzip -Z1 '" + zip + "'", &out), 0) << out;
    std::vector<std::string> names;
    for (const ZipEntry& e : entries) names.push_back(e.name);
    EXPECT_EQ(textLines(out), names);
    // Extracted by unzip, every entry holds our bytes.
    ASSERT_EQ(runShell("cd '" + dir.path() + "' && mkdir x && cd x && LC_ALL=C.UTF-8 unzip -q ../proyecto.fendro", &out), 0)
        << out;
    for (const ZipEntry& e : entries) {
        EXPECT_TRUE(slurp(dir.file("x/" + e.name)) == e.data) << e.name;
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("x/" + e.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0600, 0600u) << e.name;  // usable files, not mode 000
    }
}

TEST(ZipInterop, PythonZipfileReadsOurArchive) {
    TempDir dir;
    const auto entries = projectEntries();
    ASSERT_TRUE(writeFileAtomic(dir.file("p.zip"), writeZip(entries)));
    spit(dir.file("list.py"),
         "import sys, zipfile, hashlib\n"
         "with zipfile.ZipFile(sys.argv[1]) as z:\n"
         "    assert z.testzip() is None\n"
         "    for i in z.infolist():\n"
         "        print(i.filename, i.compress_type, hashlib.sha1(z.read(i)).hexdigest())\n");
    std::string out;
    ASSERT_EQ(runShell("PYTHONIOENCODING=utf-8 python3 " + dir.file("list.py") + " " + dir.file("p.zip"), &out), 0) << out;
    const auto lines = textLines(out);
    ASSERT_EQ(lines.size(), entries.size()) << out;
    // What Python read, by digest; small entries are stored, the model deflated.
    const std::string zip = slurp(dir.file("p.zip"));
    size_t at = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        std::string digest;
        spit(dir.file("orig"), e.data);
        ASSERT_EQ(runShell("sha1sum " + dir.file("orig"), &digest), 0);
        const int method = uint8_t(zip[at + 8]);
        EXPECT_EQ(lines[i], e.name + " " + std::to_string(method) + " " + digest.substr(0, 40));
        at += 30 + e.name.size() + (uint8_t(zip[at + 18]) | uint8_t(zip[at + 19]) << 8 | uint8_t(zip[at + 20]) << 16);
    }
    EXPECT_NE(out.find(" 8 "), std::string::npos);  // the model at least is deflated
    EXPECT_NE(out.find(" 0 "), std::string::npos);  // the descriptor at least is stored
}

// Info-ZIP archives of the same entries: deflated, stored, and streamed from a
// pipe (sizes in a trailing data descriptor). The fixtures were made by zip
// 3.0; when zip is installed, fresh ones are made and read as well.
void checkInfoZipArchives(const std::string& folder) {
    const auto entries = projectEntries();
    for (const char* name : {"infozip_deflated.zip", "infozip_stored.zip"}) {
        std::vector<ZipEntry> got;
        std::string msg;
        ASSERT_TRUE(readArchive(folder + "/" + name, got, msg)) << folder << "/" << name << ": " << msg;
        EXPECT_EQ(asMap(got), asMap(entries)) << name;  // the folder entry is left out
    }
    std::vector<ZipEntry> got;
    std::string msg;
    ASSERT_TRUE(readArchive(folder + "/infozip_stream.zip", got, msg)) << msg;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "-");
    EXPECT_TRUE(got[0].data == entries[0].data);
}

TEST(ZipInterop, WeReadArchivesOfInfoZip) {
    checkInfoZipArchives(std::string(testDataDir()) + "/files");
    if (runShell("command -v zip") != 0) return;  // the fixtures above stand in
    TempDir dir;
    ASSERT_TRUE(makeDir(dir.file("src")));
    ASSERT_TRUE(makeDir(dir.file("src/Diseño ñandú")));
    for (const ZipEntry& e : projectEntries()) spit(dir.file("src/" + e.name), e.data);
    std::string out;
    ASSERT_EQ(runShell("cd '" + dir.file("src") + "' && zip -q -r -X ../infozip_deflated.zip . && "
                       "zip -q -r -X -0 ../infozip_stored.zip . && "
                       "cat modelo.obj | zip -q - - > ../infozip_stream.zip", &out), 0)
        << out;
    checkInfoZipArchives(dir.path());
}

TEST(ZipInterop, WeReadArchivesOfPythonZipfile) {
    TempDir dir;
    const auto entries = projectEntries();
    for (size_t i = 0; i < entries.size(); ++i) spit(dir.file(std::to_string(i)), entries[i].data);
    std::string names;
    for (const ZipEntry& e : entries) names += " '" + e.name + "'";
    // One archive per method and level; one with a folder entry and a comment.
    spit(dir.file("make.py"),
         "import sys, zipfile\n"
         "folder, names = sys.argv[1], sys.argv[2:]\n"
         "kinds = [('stored', zipfile.ZIP_STORED, None)] + [('deflated%d' % l, zipfile.ZIP_DEFLATED, l) for l in range(10)]\n"
         "for tag, method, level in kinds:\n"
         "    with zipfile.ZipFile(folder + '/' + tag + '.zip', 'w', method, compresslevel=level) as z:\n"
         "        if tag == 'stored':\n"
         "            z.writestr('carpeta/', b'')\n"
         "            z.comment = 'Proyecto de prueba'.encode() * 100\n"
         "        for i, n in enumerate(names):\n"
         "            z.writestr(n, open(folder + '/' + str(i), 'rb').read())\n"
         "print(len(kinds))\n");
    std::string out;
    ASSERT_EQ(runShell("python3 " + dir.file("make.py") + " " + dir.path() + names, &out), 0) << out;
    ASSERT_EQ(out, "11\n");
    std::vector<std::string> tags = {"stored"};
    for (int l = 0; l < 10; ++l) tags.push_back("deflated" + std::to_string(l));
    for (const std::string& tag : tags) {
        std::vector<ZipEntry> got;
        std::string msg;
        ASSERT_TRUE(readArchive(dir.file(tag + ".zip"), got, msg)) << tag << ": " << msg;
        ASSERT_EQ(got.size(), entries.size()) << tag;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(got[i].name, entries[i].name) << tag;
            EXPECT_TRUE(got[i].data == entries[i].data) << tag << " " << entries[i].name;
        }
    }
}

TEST(ZipInterop, LargeEntriesDeflatedInPiecesPassUnzipAndPython) {
    // Entries large enough to be deflated piece by piece on several threads.
    TempDir dir;
    std::string obj;
    for (int i = 0; obj.size() < (size_t(7) << 20); ++i)
        obj += "v " + std::to_string(i % 4099) + ".5 -2.25 " + std::to_string(i % 313) + "\n";
    const std::vector<ZipEntry> entries = {{"modelo.obj", obj}, {"ruido.bin", randomBytes(size_t(5) << 20, 3)}};
    expectArchiveReadsBack(dir, dir.file("grande.fendro"), entries, true);
}

// Entries at each edge of the cutting into pieces: empty, one byte, one
// piece, one piece and a byte, the largest entry deflated whole (two
// pieces), one byte more (two pieces and a last piece of one byte), three
// pieces and three pieces and a byte. unzip, Python's zipfile and our
// reader all read every one back as it was.
TEST(ZipInterop, EntriesAtThePieceEdgesPassUnzipPythonAndOurReader) {
    TempDir dir;
    const size_t p = kDeflatePieceSize;
    std::string text;
    for (int i = 0; text.size() < 3 * p + 1; ++i)
        text += "v " + std::to_string(i % 4099) + ".5 -2.25 " + std::to_string(i % 313) + "\n";
    std::vector<ZipEntry> entries;
    for (size_t size : {size_t(0), size_t(1), p, p + 1, 2 * p, 2 * p + 1, 3 * p, 3 * p + 1})
        entries.push_back({"parte" + std::to_string(size) + ".obj", text.substr(0, size)});
    expectArchiveReadsBack(dir, dir.file("bordes.fendro"), entries, false);
}

// Encrypted archives: one Info-ZIP encrypts with a password, and one whose
// entries are flagged encrypted but hold their bytes plain (Python's zipfile
// writes it, the flag set on both headers afterwards). Both are refused as
// encrypted, never read as plain nor refused as a failed check.
TEST(ZipInterop, EncryptedArchivesAreRefusedAsEncrypted) {
    TempDir dir;
    spit(dir.file("modelo.obj"), projectEntries()[0].data);
    spit(dir.file("make.py"),
         "import sys, zipfile, struct\n"
         "folder = sys.argv[1]\n"
         "path = folder + '/flagged.fendro'\n"
         "with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:\n"
         "    z.writestr('modelo.obj', open(folder + '/modelo.obj', 'rb').read())\n"
         "    z.writestr('proyecto.json', b'{}')\n"
         "data = bytearray(open(path, 'rb').read())\n"
         "for sig, at in ((b'PK\\x03\\x04', 6), (b'PK\\x01\\x02', 8)):\n"
         "    i = data.find(sig)\n"
         "    while i >= 0:\n"
         "        flags, = struct.unpack_from('<H', data, i + at)\n"
         "        struct.pack_into('<H', data, i + at, flags | 1)\n"
         "        i = data.find(sig, i + 4)\n"
         "open(path, 'wb').write(bytes(data))\n");
    std::string out;
    ASSERT_EQ(runShell("python3 " + dir.file("make.py") + " " + dir.path(), &out), 0) << out;
    std::vector<std::string> archives = {"flagged.fendro"};
    if (runShell("command -v zip") == 0) {
        ASSERT_EQ(runShell("cd '" + dir.path() + "' && zip -q -X -P clave secreto.fendro modelo.obj", &out), 0) << out;
        archives.push_back("secreto.fendro");
    }
    for (const std::string& name : archives) {
        std::vector<ZipEntry> got;
        std::string msg;
        EXPECT_FALSE(readArchive(dir.file(name), got, msg)) << name;
        EXPECT_EQ(msg, "El proyecto está cifrado y no se puede abrir.") << name;
    }
}

// A small archive (Python's zipfile, deflated) whose model says it expands to
// 24 MB of vertex lines, a thousand times what it takes, is refused from
// what its index declares; one that real data could be (the same size
// declared by an entry stored whole) opens.
TEST(ZipInterop, AnEntryThatClaimsFarMoreThanItTakesIsRefused) {
    TempDir dir;
    spit(dir.file("make.py"),
         "import sys, zipfile\n"
         "folder = sys.argv[1]\n"
         "model = b'v 0 0 0\\n' * (3 << 20)\n"
         "for name, method in (('bomba.fendro', zipfile.ZIP_DEFLATED), ('entero.fendro', zipfile.ZIP_STORED)):\n"
         "    with zipfile.ZipFile(folder + '/' + name, 'w', method, compresslevel=9 if method else None) as z:\n"
         "        z.writestr('modelo.obj', model)\n"
         "        z.writestr('proyecto.json', b'{}')\n");
    std::string out;
    ASSERT_EQ(runShell("python3 " + dir.file("make.py") + " " + dir.path(), &out), 0) << out;
    std::vector<ZipEntry> got;
    std::string msg;
    ASSERT_LT(slurp(dir.file("bomba.fendro")).size(), size_t(64) << 10);
    EXPECT_FALSE(readArchive(dir.file("bomba.fendro"), got, msg));
    EXPECT_EQ(msg, "Una parte del proyecto dice descomprimirse a un tamaño desmesurado para lo que ocupa: modelo.obj");
    ASSERT_TRUE(readArchive(dir.file("entero.fendro"), got, msg)) << msg;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data.size(), size_t(24) << 20);

    // Our writer never makes such an entry: the same model is stored whole,
    // and unzip and our reader open the archive again.
    const std::vector<ZipEntry> entries = {{"modelo.obj", got[0].data}};
    const std::string zip = dir.file("nuestro.fendro");
    ASSERT_TRUE(writeFileAtomic(zip, writeZip(entries)));
    EXPECT_EQ(runShell("unzip -t '" + zip + "'", &out), 0) << out;
    ASSERT_TRUE(readArchive(zip, got, msg)) << msg;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].data == entries[0].data);
}
