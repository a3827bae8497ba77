/* The six C entry points of an SMS provider's library. The program binds them
 * by name at run time; every library the project builds (the Kannel sender,
 * the scripted library of the tests) implements them from this one header, so
 * names, argument orders and types cannot drift apart.
 *
 * Strings are NUL-terminated code page 949 bytes. Numbers are signed 32-bit.
 * Every call but SMSConnect and SMSClose answers 1 or 79 for success;
 * SMSConnect and SMSClose answer 0. */
#ifndef KIVOTRA_SMS_PROVIDER_API_H
#define KIVOTRA_SMS_PROVIDER_API_H

#include <stdint.h>

#if defined(_WIN32)
#define SMS_API __declspec(dllexport) int32_t __cdecl
#else
#define SMS_API __attribute__((visibility("default"))) int32_t
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Output buffer sizes of UserLogin. */
enum { SmsSenderNameSize = 32, SmsCallbackPartSize = 10 };

SMS_API SMSConnect(int32_t *connection);
SMS_API SMSClose(int32_t connection);

SMS_API UserLogin(const char *userId, const char *password, char *senderName /* SmsSenderNameSize */,
                  char *callback1, char *callback2, char *callback3 /* SmsCallbackPartSize each */,
                  int32_t *balance, int32_t *unitPrice);

SMS_API UserCashCheck(const char *userId, const char *customerCode, int32_t reserved, int32_t *balance,
                      int32_t *unitPrice);

SMS_API SMSSend(int32_t connection, int32_t connectionCount, int32_t position, int32_t sequence,
                const char *userId, const char *senderName, const char *customerCode, const char *companyName,
                const char *mobile1, const char *mobile2, const char *mobile3, const char *recipientName,
                const char *callback1, const char *callback2, const char *callback3, const char *message,
                const char *reserveDate /* yyyymmdd */, const char *reserveTime /* hhmmss */, int32_t *balance,
                int32_t *reserved);

SMS_API SMSUnitSend(const char *userId, const char *senderName, const char *customerCode, const char *companyName,
                    const char *callback1, const char *callback2, const char *callback3, const char *recipientName,
                    const char *mobile1, const char *mobile2, const char *mobile3, const char *message,
                    const char *reserveDate, const char *reserveTime, int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif
