// The update notice: the dialogs of a check the user asked for, the offer
// the status bar shows, the news page and the About box, with a pretend
// check (fake answers) and a pretend browser.

#include <string>
#include <vector>

#include "app/dialogs/update_notice.h"
#include "dialog_test_support.h"
#include "update/update_settings.h"

namespace {

// GLFW key codes, each paired with its modifier bits; 0 means no modifier is held.
const QueuedKey kEnter{257, 0}, kEscape{256, 0};

// Compared as a whole with the dialog's text, so a change of wording or of a line break in the
// notice has to be made here too.
constexpr const char* kChecking =
    "Comprobando si hay una versión nueva…\n\nSolo se descarga un archivo pequeño de la web de Fendro; no se envía "
    "nada tuyo.";
constexpr const char* kFailed = "No se pudo comprobar. Revisa tu conexión a internet e inténtalo más tarde.";

// Both ends of an update check are replaced: the starter only counts its calls and the opener only
// records addresses. A test therefore plays the check itself. It calls startManualUpdateCheck() to
// show the waiting dialog, then hands a made-up result to showUpdateResult() whenever it likes,
// which lets it close or change dialogs in between. The offer, the settings and the status text
// are shared by the whole program, so they are reset around each test.
class UpdateNotice : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetUpdateOffer();
        updateSettings() = UpdateSettings{};
        // This hook and the next capture the fixture, so TearDown has to unset them before the
        // fixture is destroyed.
        setManualCheckStarter([this] { ++checksStarted; });
        setNewsPageOpener([this](const std::string& address) {
            opened.push_back(address);
            return browserWorks;
        });
        // Starts from an empty status line, so a text found there later comes from the test
        // itself.
        setStatus("");
    }
    void TearDown() override {
        setManualCheckStarter({});
        setNewsPageOpener({});
        resetUpdateOffer();
        updateSettings() = UpdateSettings{};
        DialogTest::TearDown();
    }
    // The codes used here are 2 for a newer version, 1 for up to date and 0 for a failed check.
    // The manual flag tells a check the user asked for from an automatic one.
    static updapp::UpdateResult answer(bool manual, int code, const std::string& version = "",
                                       const std::string& summary = "", const std::string& url = "") {
        updapp::UpdateResult r;
        r.manual = manual;
        r.info.code = code;
        r.info.version = version;
        r.info.resumen = summary;
        r.info.url = url;
        r.info.fecha = "2026-12-01";
        return r;
    }
    // One frame of the shown dialog with these keys.
    static void press(const QueuedKey& key) {
        // Begins a fresh frame before the dialog is drawn; the key goes straight to drawModal()
        // without passing through the input hooks.
        frame();
        drawModal({key}, 0, kWindow);
    }

    int checksStarted = 0;
    std::vector<std::string> opened;
    // What the pretend browser reports back; the address is recorded either way.
    bool browserWorks = true;
};

TEST_F(UpdateNotice, ANewerVersionReplacesTheCheckingDialogAndEnterOpensItsNews) {
    startManualUpdateCheck();
    EXPECT_EQ(checksStarted, 1);
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Buscar actualizaciones");
    EXPECT_EQ(modal().text, kChecking);
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cerrar"}));

    showUpdateResult(answer(true, 2, "0.9", "Cotas más rápidas.", "https://fendro.es/notas/0.9"));
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(queuedModalCount(), 0u);  // replaced, not queued
    EXPECT_EQ(modal().title, "Buscar actualizaciones");
    EXPECT_EQ(modal().text, "Hay una versión nueva de Fendro: 0.9\nTu versión: 0.8\n\nCotas más rápidas.");
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cerrar", "Ver novedades"}));
    EXPECT_TRUE(updateOffered());
    EXPECT_TRUE(updateNoticeShown());
    EXPECT_EQ(updateOffer().version, "0.9");
    EXPECT_EQ(updateOffer().summary, "Cotas más rápidas.");
    EXPECT_EQ(updateOffer().date, "2026-12-01");

    // With two buttons Enter takes the second, "Ver novedades", which opens the address that came
    // with the result.
    press(kEnter);
    EXPECT_FALSE(modalOpen());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://fendro.es/notas/0.9"}));
}

TEST_F(UpdateNotice, AnEmptySummaryAddsNothingAfterTheRunningVersion) {
    startManualUpdateCheck();
    // Without a summary the blank line that would set it apart goes as well, so the text ends at
    // the running version.
    showUpdateResult(answer(true, 2, "0.9"));
    EXPECT_EQ(modal().text, "Hay una versión nueva de Fendro: 0.9\nTu versión: 0.8");
}

TEST_F(UpdateNotice, UpToDateClearsTheOfferAndEnterOnlyCloses) {
    // An automatic result first puts an offer in place, so that the later answer has something to
    // clear.
    showUpdateResult(answer(false, 2, "0.9"));
    ASSERT_TRUE(updateOffered());
    EXPECT_FALSE(modalOpen());  // automatic checks open no dialog
    startManualUpdateCheck();
    showUpdateResult(answer(true, 1));
    EXPECT_EQ(modal().text, "Estás al día: no hay ninguna versión más reciente que la tuya.\nTu versión: 0.8");
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cerrar"}));
    EXPECT_FALSE(updateOffered());
    EXPECT_FALSE(updateNoticeShown());
    // "Cerrar" is the only button here, so Enter closes the dialog and no address reaches the
    // browser.
    press(kEnter);
    EXPECT_FALSE(modalOpen());
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateNotice, AFailedCheckSaysSoAndKeepsAnExistingOffer) {
    showUpdateResult(answer(false, 2, "0.9", "Resumen"));
    startManualUpdateCheck();
    // A failed check says nothing about versions, so the 0.9 found earlier must stay on offer.
    showUpdateResult(answer(true, 0));
    EXPECT_EQ(modal().text, kFailed);
    EXPECT_EQ(queuedModalCount(), 0u);
    EXPECT_TRUE(updateOffered());
    EXPECT_EQ(updateOffer().version, "0.9");
    // A second result replaces the first one as well.
    showUpdateResult(answer(true, 1));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(modal().text.rfind("Estás al día", 0), 0u);
    EXPECT_EQ(queuedModalCount(), 0u);
}

TEST_F(UpdateNotice, AClosedDialogHearsNothingButTheOfferStands) {
    startManualUpdateCheck();
    // Closes the waiting dialog while the check is still unanswered; the result below then has no
    // dialog to replace and must not open one.
    press(kEscape);
    ASSERT_FALSE(modalOpen());
    showUpdateResult(answer(true, 2, "0.9"));
    EXPECT_FALSE(modalOpen());
    EXPECT_EQ(queuedModalCount(), 0u);
    EXPECT_TRUE(updateNoticeShown());
    // A version the user dismissed, or one not newer than the running one,
    // shows no strip.
    updateSettings().dismissedVersion = "0.9";
    EXPECT_FALSE(updateNoticeShown());
    // Cleared so that the next expectation rests on the version comparison alone: 0.8 is equal to
    // the running version, not newer.
    updateSettings().dismissedVersion.clear();
    showUpdateResult(answer(false, 2, "0.8"));
    EXPECT_FALSE(updateNoticeShown());
}

TEST_F(UpdateNotice, AnotherDialogIsNeitherReplacedNorJoinedByAResult) {
    openModal("Guardar cambios", "¿Guardar?", {"No", "Sí"}, {});
    showUpdateResult(answer(true, 2, "0.9"));
    EXPECT_EQ(modal().title, "Guardar cambios");
    EXPECT_EQ(queuedModalCount(), 0u);
    EXPECT_TRUE(updateOffered());
}

TEST_F(UpdateNotice, ABrowserThatCannotStartNamesTheDefaultNewsPage) {
    browserWorks = false;
    // Nothing is on offer yet, so the default page is tried.
    openNewsPage();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://fendro.es/#novedades"}));
    EXPECT_EQ(statusText(), "No se pudo abrir el navegador. Abre a mano: https://fendro.es/#novedades");

    // The offered address failing still names the default page, which
    // follows the update site's host (without its port).
    updateSettings().server = "127.0.0.1:8443";
    showUpdateResult(answer(false, 2, "0.9", "", "https://127.0.0.1:8443/notas"));
    // Removes the first failure's message, so the one checked below must come from the second
    // attempt.
    setStatus("");
    openNewsPage();
    EXPECT_EQ(opened.back(), "https://127.0.0.1:8443/notas");
    EXPECT_EQ(statusText(), "No se pudo abrir el navegador. Abre a mano: https://127.0.0.1/#novedades");

    browserWorks = true;
    setStatus("");
    openNewsPage();
    // A browser that starts leaves the status line untouched.
    EXPECT_EQ(statusText(), "");
}

TEST_F(UpdateNotice, TheAboutBoxNamesTheLinkedLibrariesAndTheirLicences) {
    showAbout();
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Fendro 0.8");
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cerrar"}));
    const std::string& text = modal().text;
    // Only the opening paragraphs are fixed word for word; the credits after them are looked up
    // one by one, so their order is free.
    EXPECT_EQ(text.rfind("Modelador ligero para fendros a escala humana: el modelo en 3D (OBJ) y sus láminas en el "
                         "espacio papel (SVG),\ncon ventanas de vista a escala, grosores de línea y plantillas "
                         "propias.\nCapas y colores, sin materiales ni render.\nFendro no se conecta a internet salvo "
                         "que actives el aviso de nuevas versiones (menú Ayuda).\n\n",
                         0),
              0u);
    // The GMP entry contains the line break of the displayed text, so wrapping that line elsewhere
    // fails this check.
    for (const char* credit : {"GLFW (zlib)", "libepoxy (MIT)", "FreeType (licencia FreeType)",
                               "stb (MIT o dominio público)", "libcurl (licencia curl)", "libdeflate (MIT)",
                               "CGAL (GPL-3.0 o posterior)", "GMP y MPFR\n(LGPL-3.0 o posterior)",
                               "Boost (Boost Software License 1.0)", "Tipografía Inter (SIL OFL 1.1)"})
        EXPECT_NE(text.find(credit), std::string::npos) << credit;
    for (const char* absent : {"raylib", "Manifold"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    press(kEnter);
    EXPECT_FALSE(modalOpen());
}

}  // namespace
