/*
 * Turns the answers of update checks into a stored offer and into dialogs, and shows the About
 * box. A manual check puts up a waiting dialog and starts the work; its answer comes back through
 * showUpdateResult, which first updates the stored offer and then replaces that dialog if it is
 * still up. The notice query and the news page opener read the stored state later, so an answer
 * counts even when no dialog shows it.
 */
#include "app/dialogs/update_notice.h"

#include <utility>

#include "app/dialogs/modal_dialog.h"
#include "app/settings/version.h"
#include "platform/https.h"
#include "update/update_settings.h"
#include "update/versions.h"
#include "workspace/shell_services.h"

namespace {

// Both the heading and the mark by which updShowModal and showUpdateResult recognise the check's
// dialog, so no other dialog may carry this title.
constexpr const char* kCheckTitle = "Buscar actualizaciones";

struct NoticeState {
    UpdateOffer offer;
    bool offered = false;
    std::function<bool(const std::string&)> opener;
    std::function<void()> starter;
};

NoticeState& notice() {
    static NoticeState s;
    return s;
}

std::string runningVersionLine() { return std::string("Tu versión: ") + fendroVersion(); }

}  // namespace

const UpdateOffer& updateOffer() { return notice().offer; }

bool updateOffered() { return notice().offered; }

bool updateNoticeShown() {
    const NoticeState& s = notice();
    // The flag is tested first, so the empty version of a fresh state is never compared.
    return s.offered && updapp::shouldOfferUpdate(fendroVersion(), s.offer.version, updateSettings().dismissedVersion);
}

void resetUpdateOffer() {
    notice().offer = UpdateOffer{};
    notice().offered = false;
}

std::string aboutText() {
    return "Modelador ligero para fendros a escala humana: el modelo en 3D (OBJ) y sus láminas en el espacio papel "
           "(SVG),\n"
           "con ventanas de vista a escala, grosores de línea y plantillas propias.\n"
           "Capas y colores, sin materiales ni render.\n"
           "Fendro no se conecta a internet salvo que actives el aviso de nuevas versiones (menú Ayuda).\n"
           "\n"
           "Bibliotecas: GLFW (zlib), libepoxy (MIT), FreeType (licencia FreeType), stb (MIT o dominio público),\n"
           "libcurl (licencia curl), libdeflate (MIT), CGAL (GPL-3.0 o posterior) con GMP y MPFR\n"
           "(LGPL-3.0 o posterior) y Boost (Boost Software License 1.0). Tipografía Inter (SIL OFL 1.1).";
}

void showAbout() {
    openModal(std::string("Fendro ") + fendroVersion(), aboutText(), {"Cerrar"},
              [](int, const std::vector<Modal::Row>&) {});
}

void updShowModal(const std::string& text, bool withNews) {
    std::vector<std::string> buttons{"Cerrar"};
    if (withNews) buttons.push_back("Ver novedades");
    // The answer runs after this function has returned, hence the capture by value. Button numbers
    // follow the list above: 0 is "Cerrar", 1 is "Ver novedades".
    Modal::Answer answer = [withNews](int button, const std::vector<Modal::Row>&) {
        if (withNews && button == 1) openNewsPage();
    };
    // A result takes the place of the dialog it answers; a first dialog
    // waits its turn like any other.
    if (modalOpen() && modal().title == kCheckTitle) replaceModal(kCheckTitle, text, buttons, std::move(answer));
    else openModal(kCheckTitle, text, buttons, std::move(answer));
}

void startManualUpdateCheck() {
    // The dialog is requested before the check starts, because showUpdateResult drops a manual
    // answer that finds no dialog with the check's title.
    updShowModal("Comprobando si hay una versión nueva…\n\nSolo se descarga un archivo pequeño de la web de Fendro; "
                 "no se envía nada tuyo.",
                 false);
    if (notice().starter) notice().starter();
    else checkUpdatesNow(fendroVersion());
}

void showUpdateResult(const updapp::UpdateResult& result) {
    NoticeState& s = notice();
    const updapp::UpdateInfo& info = result.info;
    if (info.code == 2) {
        // Filled by position: version, summary, url, date. All four are strings, so a changed
        // order would still compile and mix them up.
        s.offer = UpdateOffer{info.version, info.resumen, info.url, info.fecha};
        s.offered = true;
    } else if (info.code == 1) {
        s.offered = false;
    }
    // Only the dialog of a manual check that is still open hears of it.
    if (!result.manual || !modalOpen() || modal().title != kCheckTitle) return;
    // From here the dialog is known to be the check's own, so updShowModal replaces it instead of
    // queueing a second one. Codes other than 1 and 2 end in the failure text.
    if (info.code == 2) {
        std::string text = "Hay una versión nueva de Fendro: " + info.version + "\n" + runningVersionLine();
        if (!info.resumen.empty()) text += "\n\n" + info.resumen;
        updShowModal(text, true);
    } else if (info.code == 1) {
        updShowModal("Estás al día: no hay ninguna versión más reciente que la tuya.\n" + runningVersionLine(), false);
    } else {
        updShowModal("No se pudo comprobar. Revisa tu conexión a internet e inténtalo más tarde.", false);
    }
}

std::string defaultNewsPage() { return newsPageUrl(updateSettings()); }

void openNewsPage() {
    const NoticeState& s = notice();
    // Worked out even when the offer has its own address, since the failure message below names it
    // too.
    const std::string fallback = defaultNewsPage();
    const std::string address = s.offer.url.empty() ? fallback : s.offer.url;
    const bool opened = s.opener ? s.opener(address) : openUrl(address);
    if (!opened) setStatus("No se pudo abrir el navegador. Abre a mano: " + fallback);
}

void setNewsPageOpener(std::function<bool(const std::string&)> opener) { notice().opener = std::move(opener); }

void setManualCheckStarter(std::function<void()> starter) { notice().starter = std::move(starter); }
