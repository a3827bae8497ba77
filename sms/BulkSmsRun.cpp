/*
 * Sends a prepared list of messages in order through the provider's library and reports back
 * through the window's callbacks. RunBulkSms wraps sendAll in a long operation; sendAll opens a
 * connection, sends, writes the result into the recipient's row, and closes. The code a send
 * returns picks the path: success goes on, a recipient failure asks the operator, anything else
 * ends the run.
 */
#include "sms/BulkSmsRun.h"

#include "foundation/LongOperation.h"
#include "sms/SmsResult.h"
#include "sms/SmsWait.h"

namespace kivotra {

namespace {

constexpr int RefusedNumber = 90;
constexpr int ReconnectPauseMs = 100;

BulkSmsOutcome sendAll(SmsLibrary &library, SmsRecipientModel &recipients, const SmsSendList &list,
                       const BulkSmsSender &sender, const BulkSmsEvents &events)
{
    BulkSmsOutcome outcome;
    int connection = 0;
    if (const int code = library.SMSConnect(connection); code != SmsConnectOk) {
        events.failed(code);
        outcome.Kind = BulkSmsOutcome::ConnectFailed;
        return outcome;
    }
    // Waits for a successful connect: after a refused one the duplicate rows keep their ticks.
    for (int row : list.Duplicates)
        recipients.untick(row);

    const int count = int(list.Items.size());
    SmsSendArgs args;
    args.UserId = sender.UserId;
    args.SenderName = sender.SenderName;
    args.Callback = sender.Callback;
    args.Date = sender.Reservation.Date;
    args.Time = sender.Reservation.Time;
    args.ConnectionCount = count;
    args.Position = 1;
    args.Sequence = 1;
    for (const SmsSendItem &item : list.Items) {
        // Set per message because a reconnect below changes the handle.
        args.Connection = connection;
        args.Mobile = item.Mobile;
        args.RecipientName = item.CustName;
        args.Message = item.Message;
        int balance = 0;
        const int code = library.SMSSend(args, balance);
        if (IsSmsSuccess(code)) {
            outcome.LastBalance = balance;
            recipients.setResult(item.Row, QStringLiteral("성공"), true);
            events.sent(args.Sequence);
            ++args.Position;
            ++args.Sequence;
            continue;
        }
        if (!IsRecipientFailure(code)) {
            events.stopped(code);
            // The tick stays, so a list built from the ticks afterwards includes this row again.
            recipients.setResult(item.Row, QStringLiteral("실패"), false);
            outcome.Kind = BulkSmsOutcome::Aborted;
            break;
        }
        recipients.setResult(item.Row, code == RefusedNumber ? QStringLiteral("거부") : QStringLiteral("실패"),
                             true);
        if (!events.askContinue(code)) {
            outcome.Kind = BulkSmsOutcome::Aborted;
            break;
        }
        if (const int closed = library.SMSClose(connection); closed != SmsConnectOk) {
            events.failed(closed);
            outcome.Kind = BulkSmsOutcome::EndedAtOnce;
            return outcome;
        }
        PauseWithoutUserInput(ReconnectPauseMs);
        if (const int opened = library.SMSConnect(connection); opened != SmsConnectOk) {
            events.failed(opened);
            outcome.Kind = BulkSmsOutcome::EndedAtOnce;
            return outcome;
        }
        // Sequence still belongs to the failed message here, so this is the number left: with 5
        // messages and a failure at the 2nd, 5 - 2 = 3. It has to come before the increment.
        args.ConnectionCount = count - args.Sequence;
        args.Position = 1;
        ++args.Sequence;
    }
    // A failure here is reported but leaves Kind as the loop set it.
    if (const int closed = library.SMSClose(connection); closed != SmsConnectOk)
        events.failed(closed);
    return outcome;
}

} // namespace

// Meant for the codes of a send: 0 is a failure here, but success from SMSConnect and SMSClose.
bool IsRecipientFailure(int code)
{
    return code == 0 || code == 11 || code == 78 || code == 80 || code == RefusedNumber;
}

BulkSmsOutcome RunBulkSms(SmsLibrary &library, SmsRecipientModel &recipients, const SmsSendList &list,
                          const BulkSmsSender &sender, const BulkSmsEvents &events)
{
    // A long operation: a swipe or a call meanwhile opens no window.
    BulkSmsOutcome outcome;
    RunOperation(
        {false, [&](const ProgressReport &) { outcome = sendAll(library, recipients, list, sender, events); }},
        {});
    return outcome;
}

} // namespace kivotra
