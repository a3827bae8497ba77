#pragma once

#include <string>

namespace kivotra::kannel {

// KannelSms.ini in the program folder (KIVOTRA_HOME, else the library's own
// folder), read afresh for every call, section [Kannel]:
//   SendSmsUrl  the gateway's sendsms address (http://host:port/cgi-bin/sendsms)
//   User, Password  the gateway's sendsms-user; the SMS windows log in with them
//   SenderName  the shop name the login reports
//   Callback    the callback number the login reports ("02-123-4567")
//   Sender      a fixed sender for every message; empty: each message's callback number
//   TimeoutSeconds  how long one request may take (20)
//   MaxMessages  the SMS parts the gateway's sendsms-user may send for one
//               message (its max-messages, 1 unless the gateway says more):
//               a message needing more is not sent, as the gateway would cut it
struct KannelSettings {
    std::string SendSmsUrl = "http://127.0.0.1:13013/cgi-bin/sendsms";
    std::string User, Password, SenderName, Callback, Sender;
    long TimeoutSeconds = 20;
    int MaxMessages = 1;
};

KannelSettings ReadKannelSettings();

// The file the settings are read from.
std::string KannelSettingsPath();

} // namespace kivotra::kannel
