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

// The program folder: KIVOTRA_HOME when set, else the executable's folder.
// Kivotra.ini, SaleInfo.ini, pic/, logo.bmp and Backup/ live there.
QString ProgramFolder();

// A path inside the program folder.
QString ProgramFile(const QString &relative);

} // namespace kivotra
