// The six calls of an SMS provider's library, answered by a Kannel gateway.
//
// Kannel relays messages to an operator (SMPP) or a GSM modem and keeps no
// account: there is no balance to ask for. The library therefore reports a
// balance and a unit price of 0 ("not metered"); the SMS windows then skip
// their balance checks and say so. The account ID of the windows is the
// gateway's sendsms user, and the login checks the password with the gateway
// itself. A connection (SMSConnect .. SMSClose) is a check that the gateway
// answers; every message is then one request of its own.
#include "sms/SmsProviderApi.h"
#include "sms/kannel/KannelRequest.h"
#include "sms/kannel/SmsCoding.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

using namespace kivotra::kannel;

namespace {

enum Code : int32_t {
    Success = 1,
    ConnectOk = 0,
    ConnectFailed = -1,
    BadNumber = 11,
    ServerUnreachable = 21,
    SendFailed = 22,
    NoResult = 23,
    UnknownId = 41,
    BadLastDigits = 78,
    BadPrefix = 80,
    EmptyMessage = 77,
    BadReservation = 84,
    Refused = 88,
};

std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

bool digitsOnly(const std::string &s, size_t least, size_t most)
{
    return s.size() >= least && s.size() <= most
        && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The gateway's answer as a result code of the binding.
int32_t codeOf(const KannelAnswer &answer)
{
    switch (answer.Outcome) {
    case KannelAnswer::CannotConnect: return ServerUnreachable;
    case KannelAnswer::TimedOut: return NoResult;
    case KannelAnswer::TransferFailed: return SendFailed;
    case KannelAnswer::Answered: break;
    }
    if (answer.Status == 202 || answer.Status == 200)
        return Success;
    if (answer.Status == 403)
        return Refused;
    // A receiver missing, or refused by the user's black- or white-list: the
    // number, not the account, is at fault.
    if (answer.Status == 400)
        return answer.Body.find("receiver") != std::string::npos || answer.Body.find("denied") != std::string::npos
            ? BadNumber
            : Refused;
    return SendFailed;
}

// Asks the gateway to check the user without sending: a request without a
// receiver is refused for the missing receiver only once the user passed.
int32_t checkUser(const KannelSettings &settings)
{
    const KannelAnswer answer = SendSmsRequest(settings, {});
    if (answer.Outcome == KannelAnswer::Answered && answer.Status == 400
        && answer.Body.find("Missing receiver") != std::string::npos)
        return Success;
    const int32_t code = codeOf(answer);
    return code == Success ? Refused : code;
}

bool isUser(const KannelSettings &settings, const char *userId)
{
    std::string id = text(userId);
    id.erase(0, id.find_first_not_of(' '));
    id.erase(id.find_last_not_of(' ') + 1);
    return !settings.User.empty() && id == settings.User;
}

// Copies text into a caller's buffer: cut to fit with its NUL, never inside
// a two-byte character.
void putText(char *buffer, size_t size, const std::string &cp949)
{
    if (!buffer || size == 0)
        return;
    size_t n = 0;
    while (n < cp949.size()) {
        const size_t width = static_cast<unsigned char>(cp949[n]) >= 0x81 ? 2 : 1;
        if (n + width > size - 1)
            break;
        n += width;
    }
    std::memcpy(buffer, cp949.data(), n);
    buffer[n] = '\0';
}

// Minutes from now to a reservation "yyyymmdd" "hhmmss"; 0 for none or one
// already past; -1 when it is not a date and time.
long deferredMinutes(const std::string &date, const std::string &time)
{
    if ((date.empty() || date == "00000000") && (time.empty() || time == "000000"))
        return 0;
    if (!digitsOnly(date, 8, 8) || !digitsOnly(time, 6, 6))
        return -1;
    std::tm at{};
    at.tm_year = std::stoi(date.substr(0, 4)) - 1900;
    at.tm_mon = std::stoi(date.substr(4, 2)) - 1;
    at.tm_mday = std::stoi(date.substr(6, 2));
    at.tm_hour = std::stoi(time.substr(0, 2));
    at.tm_min = std::stoi(time.substr(2, 2));
    at.tm_sec = std::stoi(time.substr(4, 2));
    at.tm_isdst = -1;
    const std::tm asked = at;
    const std::time_t when = std::mktime(&at);
    if (when == std::time_t(-1) || at.tm_mday != asked.tm_mday || at.tm_mon != asked.tm_mon
        || at.tm_hour != asked.tm_hour || at.tm_min != asked.tm_min)
        return -1;
    const double seconds = std::difftime(when, std::time(nullptr));
    return seconds <= 0 ? 0 : long((seconds + 59) / 60);
}

int32_t send(const char *m1, const char *m2, const char *m3, const char *c1, const char *c2, const char *c3,
             const char *message, const char *date, const char *time)
{
    const std::string prefix = text(m1), middle = text(m2), last = text(m3);
    if (!digitsOnly(prefix, 2, 4))
        return BadPrefix;
    if (!digitsOnly(middle, 3, 4) || !digitsOnly(last, 4, 4))
        return BadLastDigits;
    std::string body;
    if (!Cp949ToUtf8(message, body))
        return Refused;
    if (body.empty())
        return EmptyMessage;
    const long deferred = deferredMinutes(text(date), text(time));
    if (deferred < 0)
        return BadReservation;

    const KannelSettings settings = ReadKannelSettings();
    const std::string from = settings.Sender.empty() ? text(c1) + text(c2) + text(c3) : settings.Sender;
    // Sent whole or not at all: the gateway cuts a text longer than the parts
    // it may send and still says it accepted it.
    const SmsCoding coding = CodingFor(body);
    if (coding.Parts > settings.MaxMessages)
        return SendFailed;
    // UTF-8 with coding=2 (UCS-2 towards the phone) for Hangul, which
    // arrives as '?' without it.
    QueryItems items = {{"to", prefix + middle + last},
                        {"text", body},
                        {"charset", "UTF-8"},
                        {"coding", std::to_string(coding.Coding)}};
    if (coding.Parts > 1)
        items.emplace_back("max-messages", std::to_string(coding.Parts));
    if (!from.empty())
        items.emplace_back("from", from);
    if (deferred > 0)
        items.emplace_back("deferred", std::to_string(deferred));
    return codeOf(SendSmsRequest(settings, items));
}

std::mutex connectionsLock;
std::set<int32_t> connections;
int32_t lastConnection = 0;

} // namespace

extern "C" {

SMS_API SMSConnect(int32_t *connection)
{
    if (!connection)
        return ConnectFailed;
    *connection = 0;
    const int32_t checked = checkUser(ReadKannelSettings());
    if (checked != Success)
        return checked == ServerUnreachable || checked == NoResult ? ConnectFailed : checked;
    const std::lock_guard lock(connectionsLock);
    *connection = ++lastConnection;
    connections.insert(*connection);
    return ConnectOk;
}

SMS_API SMSClose(int32_t connection)
{
    const std::lock_guard lock(connectionsLock);
    return connections.erase(connection) == 1 ? ConnectOk : ConnectFailed;
}

SMS_API UserLogin(const char *userId, const char *password, char *senderName, char *callback1, char *callback2,
                  char *callback3, int32_t *balance, int32_t *unitPrice)
{
    const KannelSettings settings = ReadKannelSettings();
    if (!isUser(settings, userId))
        return UnknownId;
    if (text(password) != settings.Password)
        return Refused;
    if (const int32_t checked = checkUser(settings); checked != Success)
        return checked;
    putText(senderName, SmsSenderNameSize, Utf8ToCp949(settings.SenderName));
    std::string parts[3];
    size_t part = 0;
    for (char c : settings.Callback) {
        if (c == '-' || c == ' ') {
            if (!parts[part].empty() && part < 2)
                ++part;
        } else {
            parts[part] += c;
        }
    }
    putText(callback1, SmsCallbackPartSize, parts[0]);
    putText(callback2, SmsCallbackPartSize, parts[1]);
    putText(callback3, SmsCallbackPartSize, parts[2]);
    if (balance)
        *balance = 0;
    if (unitPrice)
        *unitPrice = 0;
    return Success;
}

SMS_API UserCashCheck(const char *userId, const char *, int32_t, int32_t *balance, int32_t *unitPrice)
{
    if (!isUser(ReadKannelSettings(), userId))
        return UnknownId;
    if (balance)
        *balance = 0;
    if (unitPrice)
        *unitPrice = 0;
    return Success;
}

SMS_API SMSSend(int32_t connection, int32_t, int32_t, int32_t, const char *userId, const char *, const char *,
                const char *, const char *mobile1, const char *mobile2, const char *mobile3, const char *,
                const char *callback1, const char *callback2, const char *callback3, const char *message,
                const char *reserveDate, const char *reserveTime, int32_t *balance, int32_t *)
{
    if (balance)
        *balance = 0;
    {
        const std::lock_guard lock(connectionsLock);
        if (!connections.count(connection))
            return ServerUnreachable;
    }
    if (!isUser(ReadKannelSettings(), userId))
        return UnknownId;
    return send(mobile1, mobile2, mobile3, callback1, callback2, callback3, message, reserveDate, reserveTime);
}

SMS_API SMSUnitSend(const char *userId, const char *, const char *, const char *, const char *callback1,
                    const char *callback2, const char *callback3, const char *, const char *mobile1,
                    const char *mobile2, const char *mobile3, const char *message, const char *reserveDate,
                    const char *reserveTime, int32_t)
{
    if (!isUser(ReadKannelSettings(), userId))
        return UnknownId;
    return send(mobile1, mobile2, mobile3, callback1, callback2, callback3, message, reserveDate, reserveTime);
}

} // extern "C"
