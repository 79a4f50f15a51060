#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "window_test_support.h"

// The shell's chrome in the running program under Xvfb, by keys and clicks
// only, with the update site set to a local HTTPS server whose certificate
// (self-signed, made at test time) the program cannot verify: Help → "Acerca
// de Fendro" shows the About box; Help → "Buscar actualizaciones ahora…"
// shows the checking dialog and then, in its place, that the check failed;
// the left edge button hides the left toolbars; a double click on the second
// sheet tab asks for its name, "Alzados" and Enter rename it, and Ctrl+Z
// gives back "Lámina 2" (the saved sheets say so each time). The program's
// layout file says where the menus, buttons and tabs are and what the
// dialog shows.

namespace {

constexpr const char* kFailed = "No se pudo comprobar. Revisa tu conexión a internet e inténtalo más tarde.";

// A local HTTPS server with a self-signed certificate that waits 3 s after
// each connection before its TLS handshake (so the checking dialog stays a
// moment) and would offer version 9.9 to a client that trusted it.
class UntrustedServer {
public:
    explicit UntrustedServer(const ScratchDir& dir) {
        const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem"), script = dir.file("server.py");
        portFile_ = dir.file("port.txt");
        const std::string req = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                                "subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(req.c_str()) != 0) return;
        writeWhole(script, R"PY(import http.server, os, ssl, sys, time
cert, key, port_file = sys.argv[1:4]
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'{"version": "9.9", "resumen": "No debe verse."}'
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
class Slow(http.server.HTTPServer):
    def get_request(self):
        conn, addr = self.socket.accept()
        time.sleep(3)
        return ctx.wrap_socket(conn, server_side=True), addr
server = Slow(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
)PY");
        std::vector<std::string> args{"python3", script, cert, key, portFile_};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~UntrustedServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The port once the server listens; 0 when it did not within 20 s.
    int port() const {
        for (int i = 0; pid_ > 0 && i < 400; ++i) {
            const std::string text = readWhole(portFile_);
            if (!text.empty()) return std::stoi(text);
            pause(50);
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    std::string portFile_;
};

// A folder project "proyecto": one line in the model and two unnamed sheets.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    Object line;
    line.name = "Línea";
    line.points = {{0, 0, 0}, {1000, 0, 0}};
    model.add(line);
    Document sheets;
    sheets.holdsSheets = true;
    sheets.addPage("");
    sheets.setActivePage(0);
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

std::string savedSecondSheetName(const std::string& svg) {
    Document sheets;
    sheets.holdsSheets = true;
    std::string message;
    EXPECT_TRUE(readDocumentSvg(readWhole(svg), sheets, message)) << message;
    return sheets.pageName(1);
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool waitForSaves(const std::string& log, int count) {
    for (int i = 0; i < 600; ++i) {
        if (occurrences(readWhole(log), "Proyecto guardado") >= count) return true;
        pause(50);
    }
    return false;
}

TEST(ShellChromeWindow, AboutUpdateCheckEdgeButtonAndSheetRename) {
    ScratchDir dir;
    UntrustedServer server(dir);
    const int port = server.port();
    ASSERT_GT(port, 0) << "the local HTTPS server did not start";
    writeWhole(dir.file("Fendro.cfg"), "actualizacion_servidor=127.0.0.1:" + std::to_string(port) + "\n");
    const std::string svg = writeProject(dir);
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("pestaña 2"); });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));
    EXPECT_EQ(layout.text("nombre de pestaña 2"), "Lámina 2");

    // The About box.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ayuda", "Acerca de Fendro"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("diálogo") == "Fendro 0.8"; }))
        << readWhole(log);
    EXPECT_TRUE(layout.has("diálogo botón Cerrar"));
    EXPECT_NE(layout.text("diálogo texto").find("CGAL (GPL-3.0 o posterior)"), std::string::npos);
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return !l.has("diálogo"); }));

    // The check: the checking dialog, then the failure in its place.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ayuda", "Buscar actualizaciones ahora…"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("diálogo texto").rfind("Comprobando si hay una versión nueva…", 0) == 0;
    })) << readWhole(log);
    EXPECT_EQ(layout.text("diálogo"), "Buscar actualizaciones");
    const WindowRect close = layout.rect("diálogo botón Cerrar");
    run("mousemove 1590 990");
    ScreenImage checking, failed;
    ASSERT_TRUE(screenshot(shot) && checking.load(shot));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("diálogo texto") == kFailed; }))
        << readWhole(log);
    EXPECT_EQ(layout.text("diálogo"), "Buscar actualizaciones");
    EXPECT_FALSE(layout.has("diálogo botón Ver novedades"));
    // The body's lines changed on the screen, over the dialog's width.
    const int top = close.screenY(-120), bottom = close.screenY(-10);
    ASSERT_TRUE(waitForScreen(shot, failed, 20, [&](const ScreenImage& s) {
        return s.differing(checking, kWindowLeft + 300, top, kWindowLeft + 980, bottom) > 200;
    }));
    // Closing it leaves no dialog behind: the result replaced the first one.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return !l.has("diálogo"); }));
    pause(500);
    ASSERT_TRUE(layout.load(dir.file("layout.txt")));
    EXPECT_FALSE(layout.has("diálogo"));

    // The left edge button hides the left toolbars.
    EXPECT_EQ(layout.text("barras de la izquierda"), "visibles");
    const WindowRect zone = layout.rect("zona 0");
    ASSERT_FALSE(zone.empty());
    ScreenImage before, after;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));
    const WindowRect edge = layout.rect("botón borde izquierdo");
    ASSERT_TRUE(clickUntilText(edge.centreX(), edge.centreY(), dir.file("layout.txt"), "barras de la izquierda\tocultas"))
        << readWhole(log);
    run("mousemove 1590 990");
    ASSERT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& s) {
        return s.differing(before, zone.screenX(), zone.screenY(), zone.screenX(zone.width),
                           zone.screenY(zone.height)) > 500;
    }));

    // A double click on the second tab asks for its name.
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.has("pestaña 2"); }));
    const WindowRect tab = layout.rect("pestaña 2");
    ScreenImage tabBefore, tabAfter;
    ASSERT_TRUE(screenshot(shot) && tabBefore.load(shot));
    run("mousemove " + std::to_string(tab.centreX()) + " " + std::to_string(tab.centreY()));
    pause(600);
    run("click --repeat 2 --delay 120 1");
    pause(1000);
    run("type --delay 60 Alzados");
    pause(300);
    run("key Return");
    ASSERT_TRUE(waitForLayout(dir, layout, 20,
                              [](const ProgramLayout& l) { return l.text("nombre de pestaña 2") == "Alzados"; }))
        << readWhole(log);
    run("mousemove 1590 990");
    ASSERT_TRUE(waitForScreen(shot, tabAfter, 20, [&](const ScreenImage& s) {
        return s.differing(tabBefore, tab.screenX(), tab.screenY(), tab.screenX(tab.width), tab.screenY(tab.height)) >
               30;
    }));
    run("key ctrl+s");
    ASSERT_TRUE(waitForSaves(log, 1)) << readWhole(log);
    EXPECT_EQ(savedSecondSheetName(svg), "Alzados");

    // Ctrl+Z gives the old name back.
    run("key ctrl+z");
    ASSERT_TRUE(waitForLayout(dir, layout, 20,
                              [](const ProgramLayout& l) { return l.text("nombre de pestaña 2") == "Lámina 2"; }))
        << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForSaves(log, 2)) << readWhole(log);
    EXPECT_EQ(savedSecondSheetName(svg), "Lámina 2");

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
