#pragma once

#include <QString>

namespace kivotra {

// The seller's contact details, from SaleInfo.ini or the maker's own
// (ReadSellerInfo in Settings.h).
struct SellerInfo {
    QString Home; // web address
    QString Email;
    QString Name;
    QString Tel;
};

// State set during start-up and read everywhere for the whole run.
struct ProcessState {
    QString DataPath;   // folder the alias Kivotra points at
    QString ImagesPath; // customer photos, derived from DataPath
    bool LoggedIn = false;
    QString CurrentUserName;  // as typed at login
    QString CurrentUserLevel; // "마스터" or "사용제한"
    SellerInfo Seller;        // refreshed each time the main window is activated
};

ProcessState &state();

// Whether the program runs installed: its executable in <prefix>/bin with
// its own files in <prefix>/lib/kivotra, as the Debian package lays it out.
// In a build tree they all lie beside the executable.
bool RunsInstalled();

// The program folder: KIVOTRA_HOME when set; else, installed, the user's
// data folder's Kivotra (XDG_DATA_HOME, ~/.local/share by default), as
// `make run` keeps it; else the executable's folder. Kivotra.ini,
// SaleInfo.ini, pic/, logo.bmp and Backup/ live there.
QString ProgramFolder();

// Where the program's own run-time files lie (the SMS provider library):
// <prefix>/lib/kivotra installed, the executable's folder in a build tree.
QString ProgramLibraryFolder();

// Makes the program folder when it is missing (the first start of an
// installed program) and hands it to the SMS provider library, which is
// built apart from the program and reads only the environment, as
// KIVOTRA_HOME.
void PrepareProgramFolder();

// A path inside the program folder.
QString ProgramFile(const QString &relative);

} // namespace kivotra
