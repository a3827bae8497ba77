#pragma once

#include "sms/SmsProviderApi.h"

#include <QLibrary>
#include <QString>
#include <array>

namespace kivotra {

// The code of this program at the provider and the maker's name, passed with
// the calls that send or look at the account.
inline constexpr char SmsCustomerCode[] = "QX-M4K-TD";
inline constexpr char SmsCompanyName[] =
    "\xb5\xb5\xb8\xa3\xb9\xdd\xbd\xc3\xbd\xba\xc5\xdb"; // 도르반시스템 in code page 949

struct SmsAccount {
    int Balance = 0;
    int UnitPrice = 0;
};

struct SmsLoginInfo {
    QString SenderName;
    std::array<QString, 3> Callback;
    SmsAccount Account;
};

// One message of a bulk run over a connection.
struct SmsSendArgs {
    int Connection = 0;
    int ConnectionCount = 0; // messages over this connection
    int Position = 0;        // within the connection, from 1
    int Sequence = 0;        // within the run, from 1
    QString UserId, SenderName;
    std::array<QString, 3> Mobile;
    QString RecipientName;
    std::array<QString, 3> Callback;
    QString Message;
    QString Date, Time; // "yyyymmdd", "hhmmss"
};

// One message on its own, without a connection.
struct SmsUnitSendArgs {
    QString UserId, SenderName;
    std::array<QString, 3> Callback;
    QString RecipientName;
    std::array<QString, 3> Mobile;
    QString Message;
};

// The provider's library, bound by its six entry points. One library is loaded
// for the whole process at a time. Every call runs on one worker thread, one
// at a time, while the calling thread keeps processing its events (painting,
// timers) but takes no user input; a call while no library is loaded answers
// SmsNotConnected without touching anything.
class SmsLibrary {
public:
    static SmsLibrary &instance();

    // Loads the library at an absolute path and resolves all six entry
    // points; a file that is missing, not a library, or lacks any of them is
    // a failed load (error() says why) and nothing stays loaded.
    bool load(const QString &absolutePath);
    void unload();
    bool isLoaded() const { return m_connect != nullptr; }
    QString error() const { return m_error; }
    // True while a call is out on the worker thread.
    bool callOut() const { return m_callOut; }

    int SMSConnect(int &connection);
    int SMSClose(int connection);
    int UserCashCheck(const QString &userId, SmsAccount &account);
    int UserLogin(const QString &userId, const QString &password, SmsLoginInfo &info);
    int SMSSend(const SmsSendArgs &args, int &balanceAfter);
    int SMSUnitSend(const SmsUnitSendArgs &args);

private:
    SmsLibrary() = default;
    void clearEntryPoints();
    template <typename F> int offThread(F &&call);

    QLibrary m_library;
    QString m_error;
    bool m_callOut = false;
    decltype(&::SMSConnect) m_connect = nullptr;
    decltype(&::SMSClose) m_close = nullptr;
    decltype(&::UserLogin) m_login = nullptr;
    decltype(&::UserCashCheck) m_cashCheck = nullptr;
    decltype(&::SMSSend) m_send = nullptr;
    decltype(&::SMSUnitSend) m_unitSend = nullptr;
};

} // namespace kivotra
