#pragma once

#include "sms/SmsLibrary.h"
#include "sms/SmsRecipients.h"
#include "sms/SmsText.h"

#include <functional>
#include <optional>

namespace kivotra {

// Who sends and when, for every message of a run.
struct BulkSmsSender {
    QString UserId, SenderName;
    std::array<QString, 3> Callback;
    SmsReservation Reservation;
};

// What the run asks of its window.
struct BulkSmsEvents {
    // A recipient failed (codes 0, 11, 78, 80, 90): go on with the next?
    std::function<bool(int code)> askContinue;
    // Any other code from a send: the run stops.
    std::function<void(int code)> stopped;
    // A failed SMSConnect or SMSClose.
    std::function<void(int code)> failed;
    // The sequence number of a message that went out.
    std::function<void(int sequence)> sent;
};

struct BulkSmsOutcome {
    enum Kind {
        Completed,     // every message tried
        Aborted,       // stopped by the operator or by a result code
        ConnectFailed, // the first connection was refused: nothing went out
        EndedAtOnce,   // closing or reopening after a failed recipient failed
    } Kind = Completed;
    // The balance the last successful send reported.
    std::optional<int> LastBalance;
};

// Sends the list one message at a time over a connection, marking each
// recipient's row. A failed recipient the operator lets pass closes the
// connection and opens a new one for the messages left. Rows skipped as
// duplicates are unticked once sending starts.
BulkSmsOutcome RunBulkSms(SmsLibrary &library, SmsRecipientModel &recipients, const SmsSendList &list,
                          const BulkSmsSender &sender, const BulkSmsEvents &events);

// Codes that fail one recipient but let the run go on.
bool IsRecipientFailure(int code);

} // namespace kivotra
