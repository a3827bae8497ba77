#pragma once

#include <QString>

namespace kivotra {

// Result codes of the provider's library. Every call but SMSConnect and
// SMSClose succeeds with 1 or 79; those two succeed with 0.
inline bool IsSmsSuccess(int code)
{
    return code == 1 || code == 79;
}
inline constexpr int SmsConnectOk = 0;
// What a call answers when no library is loaded: nothing went out.
inline constexpr int SmsNotConnected = -1;

// The operator's text for a result code.
QString SmsResultMessage(int code);

} // namespace kivotra
