#include "sms/kannel/KannelRequest.h"

#include <cstring>
#include <curl/curl.h>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace kivotra::kannel {

namespace {

// libcurl may deliver one reply in several pieces, so this appends; returning a count other than
// the bytes given would abort the transfer.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

std::string escaped(CURL *curl, const std::string &value)
{
    char *e = curl_easy_escape(curl, value.data(), int(value.size()));
    // A failed escape returns null and becomes an empty value; curl_free accepts null.
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

bool convert(const char *from, const char *to, const std::string &in, std::string &out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // A Hangul syllable grows from 2 bytes in code page 949 to 3 in UTF-8; 2 bytes in get 8 of
    // room.
    out.assign(in.size() * 2 + 4, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // On failure out still holds its padding, so only the return value tells whether it can be
    // used.
    if (done == size_t(-1))
        return false;
    // iconv lowers dstLeft by what it wrote: 8 of room with 5 left makes 3 bytes.
    out.resize(out.size() - dstLeft);
    return true;
}

} // namespace

KannelAnswer SendSmsRequest(const KannelSettings &settings, const QueryItems &items)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    KannelAnswer answer;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return answer;
    std::string url = settings.SendSmsUrl + (settings.SendSmsUrl.find('?') == std::string::npos ? "?" : "&");
    url +=
        "username=" + escaped(curl.get(), settings.User) + "&password=" + escaped(curl.get(), settings.Password);
    for (const auto &[key, value] : items)
        url += "&" + key + "=" + escaped(curl.get(), value);

    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, settings.TimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, std::min(settings.TimeoutSeconds, 10L));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.Body);
    switch (curl_easy_perform(curl.get())) {
    case CURLE_OK:
        answer.Outcome = KannelAnswer::Answered;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.Status);
        break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // Also what a peer that does not speak HTTP gets: reached, but no gateway.
        const char *peer = nullptr;
        curl_easy_getinfo(curl.get(), CURLINFO_PRIMARY_IP, &peer);
        answer.Outcome = peer && *peer ? KannelAnswer::TransferFailed : KannelAnswer::CannotConnect;
        break;
    }
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT: answer.Outcome = KannelAnswer::CannotConnect; break;
    case CURLE_OPERATION_TIMEDOUT: answer.Outcome = KannelAnswer::TimedOut; break;
    default: answer.Outcome = KannelAnswer::TransferFailed; break;
    }
    return answer;
}

bool Cp949ToUtf8(const char *cp949, std::string &utf8)
{
    return convert("CP949", "UTF-8", std::string(cp949 ? cp949 : ""), utf8);
}

// An empty result can mean failure or empty input.
std::string Utf8ToCp949(const std::string &utf8)
{
    std::string out;
    return convert("UTF-8", "CP949", utf8, out) ? out : std::string();
}

} // namespace kivotra::kannel
