#include "sms/kannel/KannelSettings.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <strings.h>

namespace kivotra::kannel {

namespace {

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Both ends are inclusive, hence the + 1: for " a b " first is 1, last is 3 and the length 3.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool sameKey(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The folder this library was loaded from.
std::string ownFolder()
{
    Dl_info info{};
    // dladdr finds the loaded object containing this function's own address, which gives the
    // library's folder, not that of the program using it.
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || !info.dli_fname)
        return ".";
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::string KannelSettingsPath()
{
    const char *home = std::getenv("KIVOTRA_HOME");
    // An empty KIVOTRA_HOME counts as unset.
    return (home && *home ? std::string(home) : ownFolder()) + "/KannelSms.ini";
}

KannelSettings ReadKannelSettings()
{
    KannelSettings s;
    std::ifstream file(KannelSettingsPath());
    std::string line, section;
    while (std::getline(file, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || !sameKey(section, "Kannel"))
            continue;
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        if (sameKey(key, "SendSmsUrl"))
            s.SendSmsUrl = value;
        else if (sameKey(key, "User"))
            s.User = value;
        else if (sameKey(key, "Password"))
            s.Password = value;
        else if (sameKey(key, "SenderName"))
            s.SenderName = value;
        else if (sameKey(key, "Callback"))
            s.Callback = value;
        else if (sameKey(key, "Sender"))
            s.Sender = value;
        else if (sameKey(key, "TimeoutSeconds"))
            s.TimeoutSeconds = std::max(1L, std::strtol(value.c_str(), nullptr, 10));
        else if (sameKey(key, "MaxMessages"))
            s.MaxMessages = int(std::clamp(std::strtol(value.c_str(), nullptr, 10), 1L, 255L));
    }
    return s;
}

} // namespace kivotra::kannel
