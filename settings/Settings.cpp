#include "settings/Settings.h"

#include "settings/IniFile.h"
#include "settings/MakerInfo.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace kivotra {

namespace {

const QString Key0 = QStringLiteral("0");

IniFile settings()
{
    return IniFile(SettingsFilePath());
}

} // namespace

QString SettingsFilePath()
{
    return ProgramFile(QStringLiteral("Kivotra.ini"));
}

QString SellerFilePath()
{
    return ProgramFile(QStringLiteral("SaleInfo.ini"));
}

QString OversizedSettingsText()
{
    QStringList files;
    for (const QString &path : {SettingsFilePath(), SellerFilePath()})
        if (IniFile(path).tooLarge())
            files << QDir::toNativeSeparators(path);
    if (files.isEmpty())
        return {};
    return QStringLiteral("설정 파일이 1MB보다 커서 읽지 않았습니다. 기본 설정으로 실행합니다.\r\r%1")
        .arg(files.join(QLatin1String("\r")));
}

int ReadDataLayoutVersion()
{
    return settings().readInteger(QStringLiteral("VerInfo"), QStringLiteral("Ver"), 1);
}

bool WriteDataLayoutVersion(int version)
{
    return settings().writeInteger(QStringLiteral("VerInfo"), QStringLiteral("Ver"), version);
}

int ReadAutoUpdate(const QString &settingsPath)
{
    return IniFile(settingsPath).readInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), -1);
}

bool WriteAutoUpdate(const QString &settingsPath, int value)
{
    return IniFile(settingsPath).writeInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), value);
}

QString ReadUpdateEndpoint()
{
    return settings().readString(QStringLiteral("UPDATE"), QStringLiteral("HOST")).trimmed();
}

QString ReadMakerPublicKey()
{
    return settings().readString(QStringLiteral("UPDATE"), QStringLiteral("PUBLICKEY")).trimmed();
}

QString ReadDownloadServer()
{
    return settings().readString(QStringLiteral("DOWNLOAD"), QStringLiteral("HOST")).trimmed();
}

QString ReadZipcodeSha256()
{
    return settings().readString(QStringLiteral("ZIPCODE"), QStringLiteral("SHA256")).trimmed().toLower();
}

QString ReadScrambleKey()
{
    return settings().readString(QStringLiteral("Login"), QStringLiteral("ScrambleKey"),
                                 QStringLiteral("kvtrpass"));
}

QString ReadInitialPassword()
{
    return settings().readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"),
                                 QStringLiteral("1234"));
}

QString ReadTimeServerHost()
{
    return settings()
        .readString(QStringLiteral("TimeServer"), QStringLiteral("Host"), QStringLiteral("kr.pool.ntp.org"))
        .trimmed();
}

quint16 ReadTimeServerPort()
{
    const int port = settings().readInteger(QStringLiteral("TimeServer"), QStringLiteral("Port"), 123);
    return port > 0 && port <= 65535 ? static_cast<quint16>(port) : 123;
}

int ReadPrinterIndex()
{
    const IniFile ini = settings();
    return ini.exists() ? ini.readInteger(QStringLiteral("Printer"), QStringLiteral("indx"), 0) : 0;
}

bool WritePrinterIndex(int index)
{
    return settings().writeInteger(QStringLiteral("Printer"), QStringLiteral("indx"), index);
}

bool ReadFindSangpum()
{
    const IniFile ini = settings();
    return ini.exists() && ini.readBool(QStringLiteral("FindSangpum"), Key0, true);
}

bool WriteFindSangpum(bool show)
{
    return settings().writeBool(QStringLiteral("FindSangpum"), Key0, show);
}

bool ReadChkPrn()
{
    const IniFile ini = settings();
    return ini.exists() && ini.readBool(QStringLiteral("ChkPrn"), Key0, false);
}

bool WriteChkPrn(bool print)
{
    return settings().writeBool(QStringLiteral("ChkPrn"), Key0, print);
}

int ReadGoFind()
{
    const IniFile ini = settings();
    return ini.exists() ? ini.readInteger(QStringLiteral("GoFind"), Key0, 0) : 0;
}

bool WriteGoFind(int option)
{
    return settings().writeInteger(QStringLiteral("GoFind"), Key0, option);
}

int ReadCaptureDriver()
{
    return settings().readInteger(QStringLiteral("CAMDRV"), Key0, -1);
}

bool WriteCaptureDriver(int index)
{
    return settings().writeInteger(QStringLiteral("CAMDRV"), Key0, index);
}

QString ReadCaptureDeviceId()
{
    return settings().readString(QStringLiteral("CAMDRV"), QStringLiteral("ID"));
}

bool WriteCaptureDeviceId(const QString &id)
{
    return settings().writeString(QStringLiteral("CAMDRV"), QStringLiteral("ID"), id);
}

QString ReadNoticeServer()
{
    return settings().readString(QStringLiteral("NOTICE"), QStringLiteral("HOST"), maker::Home.toString());
}

QString ReadBulkSmsUserId()
{
    return settings().readString(QStringLiteral("SUREMID"), QStringLiteral("USERID"));
}

bool WriteBulkSmsUserId(const QString &userId)
{
    return settings().writeString(QStringLiteral("SUREMID"), QStringLiteral("USERID"), userId);
}

SuremWindowSettings ReadSuremWindow()
{
    const IniFile ini = settings();
    const QString section = QStringLiteral("SUREM");
    SuremWindowSettings s;
    s.UserId = ini.readString(section, QStringLiteral("USERID"));
    s.Sangho = ini.readString(section, QStringLiteral("SANGHO"));
    s.Phone1 = ini.readString(section, QStringLiteral("PHONE1"));
    s.Phone2 = ini.readString(section, QStringLiteral("PHONE2"));
    s.Phone3 = ini.readString(section, QStringLiteral("PHONE3"));
    s.Left = ini.readInteger(section, QStringLiteral("LEFT"), s.Left);
    s.Top = ini.readInteger(section, QStringLiteral("TOP"), s.Top);
    return s;
}

bool WriteSuremWindow(const SuremWindowSettings &s)
{
    IniFile ini = settings();
    const QString section = QStringLiteral("SUREM");
    return ini.writeString(section, QStringLiteral("USERID"), s.UserId)
        && ini.writeString(section, QStringLiteral("SANGHO"), s.Sangho)
        && ini.writeString(section, QStringLiteral("PHONE1"), s.Phone1)
        && ini.writeString(section, QStringLiteral("PHONE2"), s.Phone2)
        && ini.writeString(section, QStringLiteral("PHONE3"), s.Phone3)
        && ini.writeInteger(section, QStringLiteral("LEFT"), s.Left)
        && ini.writeInteger(section, QStringLiteral("TOP"), s.Top);
}

QString ReadSerialDevice(const QString &portName)
{
    QString device = portName;
#ifndef Q_OS_WIN
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"));
    if (const QRegularExpressionMatch m = com.match(portName); m.hasMatch())
        device = QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
    return settings().readString(QStringLiteral("Ports"), portName, device);
}

SellerInfo ReadSellerInfo()
{
    SellerInfo seller{maker::Home.toString(), maker::Email.toString(), maker::Name.toString(),
                      maker::Tel.toString()};
    const IniFile ini(SellerFilePath());
    if (ini.exists()) {
        const QString section = QStringLiteral("SalesInfo");
        seller.Home = ini.readString(section, QStringLiteral("Home"), seller.Home);
        seller.Email = ini.readString(section, QStringLiteral("Email"), seller.Email);
        seller.Name = ini.readString(section, QStringLiteral("Name"), seller.Name);
        seller.Tel = ini.readString(section, QStringLiteral("Tel"), seller.Tel);
    }
    state().Seller = seller;
    return seller;
}

} // namespace kivotra
