/*
 * Words an import outcome for the user, naming the file when reading failed.
 */
#include "files/stl/stl_read_status.h"

std::string statusText(const StlReadOutcome& outcome) {
    switch (outcome.status) {
        case StlReadStatus::Done: return {};
        case StlReadStatus::Unreadable: return "No se ha podido leer el STL: " + outcome.fileName;
    }
    return {};
}
