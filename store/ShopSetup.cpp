/*
 * Turns the single Setup row into a ShopSetup and back, and supplies the values used while no row
 * exists. Loading fetches the row and hands it to ShopSetupFrom, which falls back to
 * DefaultShopSetup when the row carries no Num. Saving goes the other way through ShopSetupValues,
 * with Num passed beside the map. The two conversions are tied together by nothing but the field
 * names, so a new setting has to be added to both.
 */
#include "store/ShopSetup.h"

#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "store/Records.h"

#include <QDir>

namespace kivotra {

ShopSetup DefaultShopSetup()
{
    ShopSetup s;
    s.Reader = QStringLiteral("KBTYPE");
    // Both ports start as "NONE", which PortsConflict does not count as a clash, so the defaults
    // pass that test.
    s.Port = NoPort;
    s.ReadStart = 1;
    s.ReadEnd = 5;
    s.Cid = NoPort;
    s.CidPort = NoPort;
    s.CashSilver = 10, s.CreditSilver = 5, s.EtcSilver = 5, s.Silver = 0;
    s.CashGold = 10, s.CreditGold = 5, s.EtcGold = 5, s.GOLD = 1000000;
    s.CashVIP = 10, s.CreditVIP = 5, s.EtcVIP = 5, s.VIP = 5000000;
    s.FixLevel = false;
    s.EventChk = 1;
    // Kept as text in year-month-day order and taken from the clock at each call, so defaults
    // built on different days differ.
    s.BackupDate = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    s.BackupChk = 0;
    s.BackupPath = QDir(ProgramFolder()).filePath(QStringLiteral("Backup"));
    return s;
}

QVariantMap ShopSetupValues(const ShopSetup &s)
{
    return {{"Reader", s.Reader},
            {"Port", s.Port},
            {"ReadStart", s.ReadStart},
            {"ReadEnd", s.ReadEnd},
            {"Cid", s.Cid},
            {"CidPort", s.CidPort},
            {"CashSilver", s.CashSilver},
            {"CreditSilver", s.CreditSilver},
            {"EtcSilver", s.EtcSilver},
            {"Silver", s.Silver},
            {"CashGold", s.CashGold},
            {"CreditGold", s.CreditGold},
            {"EtcGold", s.EtcGold},
            {"GOLD", s.GOLD},
            {"CashVIP", s.CashVIP},
            {"CreditVIP", s.CreditVIP},
            {"EtcVIP", s.EtcVIP},
            {"VIP", s.VIP},
            {"FixLevel", s.FixLevel},
            {"EventChk", s.EventChk},
            {"BackupDate", s.BackupDate},
            {"BackupChk", s.BackupChk},
            {"Title", s.Title},
            {"BackupPath", s.BackupPath}};
}

ShopSetup LoadShopSetup(QSqlDatabase db)
{
    return ShopSetupFrom(SingleRecord(db, QStringLiteral("Setup")));
}

ShopSetup ShopSetupFrom(const QSqlRecord &r)
{
    // An empty record has no fields at all, while a joined row without a match has them all NULL.
    // A missing field also reads as null, so both cases end in the defaults.
    if (r.isEmpty() || r.value(QStringLiteral("Num")).isNull())
        return DefaultShopSetup();
    auto text = [&](const char *f) { return r.value(QLatin1String(f)).toString(); };
    // A NULL or missing column reads as 0, not as its default: a row with Num 1 and a NULL
    // CashSilver gives 0, not 10.
    auto number = [&](const char *f) { return r.value(QLatin1String(f)).toDouble(); };
    ShopSetup s;
    s.Num = r.value(QStringLiteral("Num")).toLongLong();
    s.Reader = text("Reader");
    s.Port = text("Port");
    s.ReadStart = number("ReadStart");
    s.ReadEnd = number("ReadEnd");
    s.Cid = text("Cid");
    s.CidPort = text("CidPort");
    s.CashSilver = number("CashSilver"), s.CreditSilver = number("CreditSilver");
    s.EtcSilver = number("EtcSilver"), s.Silver = number("Silver");
    s.CashGold = number("CashGold"), s.CreditGold = number("CreditGold");
    s.EtcGold = number("EtcGold"), s.GOLD = number("GOLD");
    s.CashVIP = number("CashVIP"), s.CreditVIP = number("CreditVIP");
    s.EtcVIP = number("EtcVIP"), s.VIP = number("VIP");
    s.FixLevel = r.value(QStringLiteral("FixLevel")).toBool();
    s.EventChk = r.value(QStringLiteral("EventChk")).toInt();
    s.BackupDate = text("BackupDate");
    s.BackupChk = r.value(QStringLiteral("BackupChk")).toInt();
    s.Title = text("Title");
    s.BackupPath = text("BackupPath");
    return s;
}

void SaveShopSetup(QSqlDatabase db, ShopSetup &setup)
{
    SaveSingleRecord(db, QStringLiteral("Setup"), setup.Num, ShopSetupValues(setup));
}

QStringList ReaderTypes()
{
    return {"JST1320", "KT2220", "ZP2000", "KB101S", "WMR-100", "KBTYPE", "MST1222", "TP3700", "NONE"};
}

QStringList PortNames()
{
    return {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "NONE"};
}

QStringList CallerIdTypes()
{
    return {"SEEID S1", "SEEID U1", "NONE"};
}

bool PortsConflict(const ShopSetup &setup)
{
    // "COM3" for both is a conflict; "NONE" for both is not, since neither device then claims a
    // port.
    return setup.Port == setup.CidPort && setup.Port != NoPort;
}

} // namespace kivotra
