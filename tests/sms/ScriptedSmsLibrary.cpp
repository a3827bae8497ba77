// A provider library for the tests: it answers from a script and logs every
// call, so a test loads it through the real binding and checks exactly which
// bytes arrived in which argument.
//
// The script is the file KIVOTRA_SMS_SCRIPT names, one "key=value" a line:
//   log=PATH            where calls are logged (appended), one line a call:
//                       the function's name, then its arguments in order,
//                       numbers in decimal and strings as the hex of their
//                       code page 949 bytes ("-" for a null pointer)
//   balance=N           the account's balance; a successful send lowers it
//   unitprice=N         the price of one message
//   sender=TEXT         the sender name UserLogin reports (UTF-8 here)
//   callback=A-B-C      the callback number UserLogin reports
//   delay=MS            every call first sleeps this long
//   NAME=c1,c2,...      result codes of successive calls of NAME; once used
//                       up, success (0 for SMSConnect and SMSClose)
// The state (codes used, balance) starts afresh whenever the script changes.
// Built a second time without SMSUnitSend, as a library lacking an entry point.
#include "sms/SmsProviderApi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Script {
    std::string source;
    std::string log;
    int32_t balance = 0, unitPrice = 0, delayMs = 0;
    std::string sender, callback[3];
    std::map<std::string, std::vector<int32_t>> codes;
    std::map<std::string, size_t> used;
};

std::mutex lock;
Script script;

std::string cp949(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    std::string out(utf8.size() * 2 + 1, '\0');
    char *src = const_cast<char *>(utf8.data()), *dst = out.data();
    size_t srcLeft = utf8.size(), dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

// Reads the script again; a changed script starts a new state.
void reload()
{
    const char *path = std::getenv("KIVOTRA_SMS_SCRIPT");
    std::ifstream file(path ? path : "");
    std::stringstream all;
    all << file.rdbuf();
    if (all.str() == script.source)
        return;
    script = Script{};
    script.source = all.str();
    std::istringstream lines(script.source);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "log")
            script.log = value;
        else if (key == "balance")
            script.balance = std::atoi(value.c_str());
        else if (key == "delay")
            script.delayMs = std::atoi(value.c_str());
        else if (key == "unitprice")
            script.unitPrice = std::atoi(value.c_str());
        else if (key == "sender")
            script.sender = cp949(value);
        else if (key == "callback") {
            std::istringstream parts(value);
            for (auto &part : script.callback)
                std::getline(parts, part, '-');
        } else {
            std::istringstream list(value);
            std::string code;
            while (std::getline(list, code, ','))
                script.codes[key].push_back(std::atoi(code.c_str()));
        }
    }
}

int32_t next(const std::string &name, int32_t success)
{
    if (script.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
    const auto &codes = script.codes[name];
    size_t &used = script.used[name];
    return used < codes.size() ? codes[used++] : success;
}

class Call {
public:
    explicit Call(const char *name) { line = name; }
    Call &operator<<(int32_t n)
    {
        line += " " + std::to_string(n);
        return *this;
    }
    Call &operator<<(const char *s)
    {
        line += ' ';
        if (!s) {
            line += '-';
            return *this;
        }
        char hex[3];
        for (const char *p = s; *p; ++p) {
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*p));
            line += hex;
        }
        return *this;
    }
    ~Call()
    {
        if (FILE *f = std::fopen(script.log.c_str(), "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }

private:
    std::string line;
};

// Fills the buffer as a careless library might: a text as long as the
// buffer leaves no NUL.
void put(char *buffer, size_t size, const std::string &text)
{
    std::strncpy(buffer, text.c_str(), size);
}

} // namespace

extern "C" {

SMS_API SMSConnect(int32_t *connection)
{
    const std::lock_guard guard(lock);
    reload();
    Call("SMSConnect");
    *connection = 7;
    return next("SMSConnect", 0);
}

SMS_API SMSClose(int32_t connection)
{
    const std::lock_guard guard(lock);
    reload();
    Call("SMSClose") << connection;
    return next("SMSClose", 0);
}

SMS_API UserLogin(const char *userId, const char *password, char *senderName, char *callback1, char *callback2,
                  char *callback3, int32_t *balance, int32_t *unitPrice)
{
    const std::lock_guard guard(lock);
    reload();
    Call("UserLogin") << userId << password;
    const int32_t code = next("UserLogin", 1);
    put(senderName, SmsSenderNameSize, script.sender);
    put(callback1, SmsCallbackPartSize, script.callback[0]);
    put(callback2, SmsCallbackPartSize, script.callback[1]);
    put(callback3, SmsCallbackPartSize, script.callback[2]);
    *balance = script.balance;
    *unitPrice = script.unitPrice;
    return code;
}

SMS_API UserCashCheck(const char *userId, const char *customerCode, int32_t reserved, int32_t *balance,
                      int32_t *unitPrice)
{
    const std::lock_guard guard(lock);
    reload();
    Call("UserCashCheck") << userId << customerCode << reserved;
    *balance = script.balance;
    *unitPrice = script.unitPrice;
    return next("UserCashCheck", 1);
}

SMS_API SMSSend(int32_t connection, int32_t connectionCount, int32_t position, int32_t sequence,
                const char *userId, const char *senderName, const char *customerCode, const char *companyName,
                const char *mobile1, const char *mobile2, const char *mobile3, const char *recipientName,
                const char *callback1, const char *callback2, const char *callback3, const char *message,
                const char *reserveDate, const char *reserveTime, int32_t *balance, int32_t *reserved)
{
    const std::lock_guard guard(lock);
    reload();
    Call("SMSSend") << connection << connectionCount << position << sequence << userId << senderName
                    << customerCode << companyName << mobile1 << mobile2 << mobile3 << recipientName << callback1
                    << callback2 << callback3 << message << reserveDate << reserveTime;
    const int32_t code = next("SMSSend", 1);
    if (code == 1 || code == 79)
        script.balance -= script.unitPrice;
    *balance = script.balance;
    *reserved = 0;
    return code;
}

#ifndef KIVOTRA_SCRIPTED_WITHOUT_UNIT_SEND
SMS_API SMSUnitSend(const char *userId, const char *senderName, const char *customerCode, const char *companyName,
                    const char *callback1, const char *callback2, const char *callback3, const char *recipientName,
                    const char *mobile1, const char *mobile2, const char *mobile3, const char *message,
                    const char *reserveDate, const char *reserveTime, int32_t reserved)
{
    const std::lock_guard guard(lock);
    reload();
    Call("SMSUnitSend") << userId << senderName << customerCode << companyName << callback1 << callback2
                        << callback3 << recipientName << mobile1 << mobile2 << mobile3 << message << reserveDate
                        << reserveTime << reserved;
    const int32_t code = next("SMSUnitSend", 1);
    if (code == 1 || code == 79)
        script.balance -= script.unitPrice;
    return code;
}
#endif

} // extern "C"
