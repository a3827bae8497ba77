#pragma once

#include "foundation/ProcessState.h"

#include <QString>

namespace kivotra {

// Per-workstation settings in Kivotra.ini beside the program. Every function
// opens the file, reads or writes its keys and closes it again: nothing is
// cached, so deleting the file brings every default back. A missing or
// damaged file is never an error; readers fall back to their defaults and
// never create it, writers create it. Writers give false when the file cannot
// be written.

QString SettingsFilePath(); // Kivotra.ini in the program folder
QString SellerFilePath();   // SaleInfo.ini in the program folder

// What the operator is told at start when a settings file is too large to be
// read (IniFile::MaxBytes) and its defaults are used; empty when none is.
QString OversizedSettingsText();

// VerInfo/Ver: layout version of the data tables (1 when unknown).
int ReadDataLayoutVersion();
bool WriteDataLayoutVersion(int version);

// UPDATE/AUTO: look for a new version at login. 1 yes, 0 no, -1 not asked
// yet (the login asks the operator once and writes the answer).
int ReadAutoUpdate(const QString &settingsPath);
bool WriteAutoUpdate(const QString &settingsPath, int value);

// UPDATE/HOST: where new program versions are published, a web address or a
// host name (reached over https). Empty, the default, means no update check.
QString ReadUpdateEndpoint();

// UPDATE/PUBLICKEY: the maker's Ed25519 public key, its 32 bytes in base64
// (tools/kivotra_sign prints it). Every downloaded program, library and
// utility must carry the maker's signature by this key; empty, the default,
// trusts nothing downloaded.
QString ReadMakerPublicKey();

// DOWNLOAD/HOST: the maker's download server (the utility, the SMS library,
// the postal-code table), a web address or a host name reached over https.
// Empty, the default, means nothing can be downloaded.
QString ReadDownloadServer();

// ZIPCODE/SHA256: the SHA-256 (hex) a downloaded postal-code directory must
// have; empty, the default, checks none.
QString ReadZipcodeSha256();

// Login/ScrambleKey: the key of the password scrambler of earlier
// installations, whose stored passwords are still accepted once.
// Login/InitialPassword: the first master user's password on a new store.
QString ReadScrambleKey();
QString ReadInitialPassword();

// TimeServer/Host and TimeServer/Port: the network time server the clock is
// set from at login. An empty host means no time synchronisation.
QString ReadTimeServerHost();
quint16 ReadTimeServerPort();

// Printer/indx: position of the receipt printer in the system's list; 0
// without the file.
int ReadPrinterIndex();
bool WritePrinterIndex(int index);

// FindSangpum/0 and ChkPrn/0, the sale window's "판매된 상품 보기" and
// "영수증 출력" boxes. Without the file both stay unticked; with it a missing
// key reads as ticked and unticked respectively.
bool ReadFindSangpum();
bool WriteFindSangpum(bool show);
bool ReadChkPrn();
bool WriteChkPrn(bool print);

// GoFind/0: the customer search's condition option; 0 without the file or
// when the value cannot be read.
int ReadGoFind();
bool WriteGoFind(int option);

// CAMDRV/0: the video capture driver last connected; negative for none.
// CAMDRV/ID: that camera's device id, which finds it again when the order of
// the cameras has changed; empty when unknown.
int ReadCaptureDriver();
bool WriteCaptureDriver(int index);
QString ReadCaptureDeviceId();
bool WriteCaptureDeviceId(const QString &id);

// SUREMID/USERID: the bulk SMS window's account ID.
QString ReadBulkSmsUserId();
bool WriteBulkSmsUserId(const QString &userId);

// Section SUREM: the single-SMS window's fields and where it was last closed.
struct SuremWindowSettings {
    QString UserId;                 // USERID
    QString Sangho;                 // SANGHO, the sender's (shop's) name
    QString Phone1, Phone2, Phone3; // the callback number in three parts
    int Left = 100;
    int Top = 150;
};
SuremWindowSettings ReadSuremWindow();
bool WriteSuremWindow(const SuremWindowSettings &settings);

// NOTICE/HOST: the maker's notice web server the main window's banners open.
QString ReadNoticeServer();

// Ports/COM1 .. COM8: the device a serial port name stands for on this
// machine (for example COM1=/dev/ttyUSB0). Without a key: the platform's own
// device for that port, /dev/ttyS0 for COM1 and so on (the name itself on
// Windows). Any other name is returned as it is.
QString ReadSerialDevice(const QString &portName);

// Reads SaleInfo.ini (section SalesInfo; the maker's details for a missing
// file or key) into state().Seller and returns it.
SellerInfo ReadSellerInfo();

} // namespace kivotra
