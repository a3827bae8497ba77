// libFuzzer target: the TW2000/ZP2000 state machine on a real store, fed
// bytes, reply frames, poll ticks, button presses, card changes and sale
// follow-ups chosen by the input. Built by `make fuzz` only.
//
// Checked: no crash; the receive buffer and the read accumulator stay within
// their bounds; every stripe written names an existing five-character number
// with the customer's stored issue count and a sale row; every print goes to
// a row of the card; the issue counts grow exactly by the cards issued.
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/TerminalFrames.h"
#include "devices/Tw2000Terminal.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/FuzzCheck.h"
#include "support/MemoryDevices.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QStringList Numbers = {"00001", "00002", "000030"};

int storedIssueCount(const QString &gono)
{
    QSqlQuery q = Exec(Store(), "SELECT IssueCnt FROM Gomast WHERE Gono = ?", {gono});
    return q.next() ? q.value(0).toInt() : -1;
}

int totalIssueCount()
{
    QSqlQuery q = Exec(Store(), "SELECT SUM(IssueCnt) FROM Gomast");
    return q.next() ? q.value(0).toInt() : 0;
}

// Every frame the terminal is sent, checked as it goes out; counts the
// stripes written for a newly issued card.
void checkFrame(const QByteArray &frame, int &issued)
{
    if (frame.size() < 6 || frame[0] != ctl::STX)
        return;
    const QByteArray command = frame.mid(1, 3);
    const QByteArray params = frame.mid(4, frame.size() - 6);
    if (command == "C70") {
        // Issue counts past 99 take more digits, as every count field does.
        check(params.size() >= 10 && params[0] == '1');
        const QString gono = QString::fromLatin1(params.mid(1, 5));
        check(Numbers.contains(gono));
        const QByteArray issue = TwoDigits(storedIssueCount(gono));
        check(params.mid(6, issue.size()) == issue && params.size() == 8 + issue.size());
        const int row = params.mid(6 + issue.size()).toInt();
        check(row >= 5 && row <= 26);
        issued += row == 5;
    } else if (command == "C90") {
        check(params.left(2).toInt() <= 4);
    } else if (command == "C91") {
        const int row = params.left(2).toInt();
        check(row >= 5 && row <= 26);
    }
}

QList<qint64> customers;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home, config;
    qputenv("KIVOTRA_HOME", home.path().toUtf8());
    qputenv("KIVOTRA_CONFIG_DIR", config.path().toUtf8());
    if (!CreateMissingTables().created)
        std::abort();
    // Thousands of issues a second: neither durability nor the page cache of
    // a shop's store is what is tested here, and the cache would count as the
    // parser's memory.
    Exec(Store(), "PRAGMA synchronous = OFF");
    Exec(Store(), "PRAGMA cache_size = -2000");
    for (const QString &gono : Numbers) {
        customers << InsertRecord(Store(), "Gomast", NewCustomerValues(gono, "김하나", QDate(2026, 1, 1)));
        InsertRecord(Store(), "InOut",
                     {{"Gono", gono}, {"GDate", "2026-04-15"}, {"OutPay", 1000}, {"bPoint", 10}});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemoryLine line;
    int issued = 0;
    line.onWrite = [&](const QByteArray &frame) { checkFrame(frame, issued); };
    RecordingDeviceHost host;
    CardState card;
    // Every input starts from the same counts, so it replays alike.
    Exec(Store(), "UPDATE Gomast SET IssueCnt = CASE Gono WHEN '00002' THEN 2 ELSE 0 END");
    Tw2000Terminal terminal(line, card, host, Store());
    const int issuedBefore = totalIssueCount();

    size_t at = 0;
    const auto next = [&] { return at < size ? data[at++] : uint8_t(0); };
    while (at < size) {
        const uint8_t op = next();
        switch (op & 0x0f) {
        case 0: terminal.Timer1Timer(); break;
        case 1: terminal.Timer2Timer(); break;
        case 2: line.dsrOn = !line.dsrOn; break;
        case 3: terminal.ReadButton(); break;
        case 4: terminal.EjectButton(); break;
        case 5: terminal.Start(1); break;
        case 6: { // the sale window closed, with or without a sale (of any row)
            std::optional<SaleResult> sale;
            if (op & 0x40 && (op >> 4 & 3) < 3) {
                sale = SaleResult{};
                sale->customerNum = customers[op >> 4 & 3];
                sale->saleNum = (op >> 7) + 1;
            }
            terminal.SaleFollowUp(sale);
            break;
        }
        case 8: { // raw bytes
            const size_t n = std::min<size_t>(next() % 64, size - at);
            line.inbox.append(reinterpret_cast<const char *>(data + at), qsizetype(n));
            at += n;
            terminal.ApdComPort1TriggerAvail();
            break;
        }
        default: { // a lone ACK, or a reply frame with a good check
            if (op & 0x10) {
                line.inbox.append(ctl::ACK);
            } else {
                const size_t n = std::min<size_t>(next() % 32, size - at);
                const QByteArray body = QByteArray(1, op & 0x20 ? 'P' : 'N')
                    + QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n)) + ctl::ETX;
                at += n;
                line.inbox.append(ctl::STX + body + XorOf(body));
            }
            terminal.ApdComPort1TriggerAvail();
            break;
        }
        }
        check(terminal.ReceiveBuffer().size() <= Tw2000Terminal::ReceiveCapacity);
        check(terminal.ReadAccumulator().size() <= Tw2000Terminal::AccumulatorCapacity);
        check(terminal.LinkState() == 1 || terminal.LinkState() == 2);
    }
    check(totalIssueCount() - issuedBefore == issued);
    return 0;
}
