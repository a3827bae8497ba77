#pragma once

#include "sms/kannel/KannelSettings.h"

#include <string>
#include <utility>
#include <vector>

namespace kivotra::kannel {

struct KannelAnswer {
    enum Kind { Answered, CannotConnect, TimedOut, TransferFailed } Outcome = TransferFailed;
    long Status = 0; // HTTP status when answered
    std::string Body;
};

using QueryItems = std::vector<std::pair<std::string, std::string>>;

// One GET of the sendsms interface with the gateway's user and password and
// the given items, every value percent-encoded ('+' included, which the
// gateway would read as a blank).
KannelAnswer SendSmsRequest(const KannelSettings &settings, const QueryItems &items);

// Text between the program's code page 949 and the gateway's UTF-8; false
// (or an empty text) when the bytes are not valid.
bool Cp949ToUtf8(const char *cp949, std::string &utf8);
std::string Utf8ToCp949(const std::string &utf8);

} // namespace kivotra::kannel
