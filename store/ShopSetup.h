#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kivotra {

// The one record of shop-wide settings (table Setup): the card reader and the
// caller-ID box, the point rates and level thresholds, reminder and backup
// periods, the text printed on cards. The settings window edits it; the sale
// window, the devices and the automatic backup read it from here.
struct ShopSetup {
    qint64 Num = 0; // 0 while the store holds no record
    QString Reader;
    QString Port;
    double ReadStart = 0;
    double ReadEnd = 0;
    QString Cid;
    QString CidPort;
    // Point rates in percent per payment kind, and sales thresholds, for the
    // three level rows "일반", "실버" and "골드".
    double CashSilver = 0, CreditSilver = 0, EtcSilver = 0, Silver = 0;
    double CashGold = 0, CreditGold = 0, EtcGold = 0, GOLD = 0;
    double CashVIP = 0, CreditVIP = 0, EtcVIP = 0, VIP = 0;
    bool FixLevel = false;
    int EventChk = 0;
    QString BackupDate;
    int BackupChk = 0;
    QString Title;
    QString BackupPath;
};

// The record a new store starts with.
ShopSetup DefaultShopSetup();

// The record's fields by name, as stored.
QVariantMap ShopSetupValues(const ShopSetup &setup);

// The stored record; the defaults (Num 0) when the table is empty.
ShopSetup LoadShopSetup(QSqlDatabase db);
// The settings from a row holding the Setup record's fields (by name, in any
// case); the defaults for a row without them (a Num that is NULL).
ShopSetup ShopSetupFrom(const QSqlRecord &record);
// Stores the record, appending it when the table has none. Throws StoreError.
void SaveShopSetup(QSqlDatabase db, ShopSetup &setup);

// The choices the settings window offers.
QStringList ReaderTypes();   // card readers and terminals, "NONE" last
QStringList PortNames();     // "COM1" to "COM8", "NONE"
QStringList CallerIdTypes(); // caller-ID boxes, "NONE" last
inline const QString NoPort = QStringLiteral("NONE");

// The reader and the caller-ID box are set to the same serial port.
bool PortsConflict(const ShopSetup &setup);
inline const QString PortConflictMessage = QStringLiteral("리더기 설정 포트와 CID설정 포트가 충돌하고 있습니다.");

} // namespace kivotra
