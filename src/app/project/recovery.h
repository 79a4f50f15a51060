#pragma once

// The recovery offer of start-up and the loading of the recovery files. When
// this instance's slot holds recovery files (work of an instance that ended
// without a clean quit), start-up asks "Trabajo sin guardar". Main thread
// only.

#include <string>
#include <vector>

// True while the offer of start-up is open; the autosave waits meanwhile.
bool recoveryOfferOpen();
// True after the offer was put off: the recovery files stay for the next
// start, so this run neither overwrites nor deletes them.
bool recoveryDeferred();

// The answers of the offer. Escape answers the first button, so it is the
// one that changes nothing.
enum RecoveryAnswer : int { RecoveryLater = 0, RecoveryDiscard = 1, RecoveryRecover = 2 };

// Start-up: takes the instance slot and opens the path named on the command
// line (without merge). The first argument after the program is the path;
// none, nothing is opened.
void startProjectSession(const std::vector<std::string>& args);

// Start-up, after startProjectSession: when this slot has a recovery file,
// opens the offer "Trabajo sin guardar" with the buttons "Más tarde",
// "Descartar" and "Recuperar" (Enter recovers). Nothing when the slot is
// not locked; without a dialog to ask, the files are put off as by "Más
// tarde".
void offerRecoveryFiles();

// The answer of the offer: "Recuperar" loads the files, "Descartar" deletes
// both; "Más tarde" (Escape) leaves them for the next start and keeps this
// run from touching them, saying so in the status line.
void answerRecoveryOffer(int button);

// Loads both recovery files as a separate project without name or place,
// counted as unsaved: "Trabajo recuperado. Guárdalo con un nombre para
// conservarlo.", followed by the readers' notes of a file read in part (as
// an open of a damaged project shows them) and, when one file could not be
// read at all, " No se ha podido leer el modelo recuperado: " or " No se
// han podido leer las láminas recuperadas: " and its reader's sentence.
// False with "No se ha podido leer el trabajo recuperado…" when
// neither file can be read; nothing changes then and the files stay.
bool loadRecovery();

// Tests: the offer closed, not deferred, no command-line file.
void resetRecoveryForTests();
