#pragma once

// What the user sees of the update check, and the About box. A check the
// user asked for shows a "please wait" dialog that its result replaces
// while it is still open; every check that finds a newer version leaves an
// offer, which the status bar turns into its notice strip; the news page
// opens in the desktop's browser. Automatic checks never open a dialog.
// Main thread only.

#include <functional>
#include <string>

#include "update/update_check.h"

// The last newer version a check found (copied from its answer).
struct UpdateOffer {
    std::string version, summary, url, date;
};
const UpdateOffer& updateOffer();
// True after a check found a newer version, false after one found none; a
// failed check leaves it as it was.
bool updateOffered();
// Whether the notice strip is shown: an offer stands and its version is
// newer than the running one and than the version the user dismissed.
bool updateNoticeShown();
// Forgets the offer (start of tests).
void resetUpdateOffer();

// The About box: "Fendro <version>", the description with the libraries the
// program links and their licences, one button "Cerrar".
void showAbout();
// Its text, line feeds included.
std::string aboutText();

// The dialog "Buscar actualizaciones" with the text and the buttons
// "Cerrar" and, with news, "Ver novedades" (Enter opens the news page then,
// else only closes). It takes the place of a dialog already shown.
void updShowModal(const std::string& text, bool withNews);

// Opens the "please wait" dialog and starts a check in the background.
void startManualUpdateCheck();

// Applies one finished check: code 2 stores the offer, code 1 clears it,
// code 0 changes nothing. For a manual check whose dialog ("Buscar
// actualizaciones") is still shown, the result dialog replaces it.
void showUpdateResult(const updapp::UpdateResult& result);

// Opens the offered news address, or the default news page when none is
// offered ("https://" + the update site's host + "/#novedades"). When the
// browser cannot be started the status line says "No se pudo abrir el
// navegador. Abre a mano: " followed by the default news page.
void openNewsPage();
// The default news page address.
std::string defaultNewsPage();

// Tests: what opens an address (openUrl until set; an empty function
// restores it) and what starts a manual check (checkUpdatesNow of the
// running version until set; empty restores it).
void setNewsPageOpener(std::function<bool(const std::string&)> opener);
void setManualCheckStarter(std::function<void()> starter);
