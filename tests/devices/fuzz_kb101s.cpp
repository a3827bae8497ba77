// libFuzzer target: the KB101S terminal's state machine on a store, fed the
// terminal's side of the line in random pieces, with the buttons, sales and
// follow-ups chosen by the input. Built by `make fuzz` only.
//
// Input: a list of steps, each a byte whose low three bits choose the step:
// 0-3 a piece of received bytes (its length in the next byte), 4 the read
// button, 5 the eject button, 6 the sale follow-up (bit 3: after a sale, bit 4:
// for the second customer), 7 the configuration's start. A sale window that a
// step's card opens makes a sale and runs the follow-up when its bit 5 is set.
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/Kb101sTerminal.h"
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

// Every frame the terminal is sent, checked as it goes out; counts the
// stripes written.
void checkFrame(const QByteArray &frame, int &stripeWrites)
{
    check(frame.startsWith('\x02'));
    const QByteArray command = frame.mid(1, 3);
    if (command == "C00") {
        check(frame
              == QByteArray("\x02"
                            "C00\x03@"));
        return;
    }
    check(frame.endsWith('\x03') && frame.count('\x02') == 1 && frame.count('\x03') == 1);
    if (command == "C40") {
        // "1", a five-character number, issue count (two digits or more)
        // and row in digits, twenty "0".
        const QByteArray data = frame.mid(4, frame.size() - 5);
        check(data.size() >= 30 && data.startsWith('1') && data.endsWith(QByteArray(20, '0')));
        bool digits = false;
        data.mid(6, data.size() - 28).toUInt(&digits);
        check(digits);
        const int row = data.mid(data.size() - 22, 2).toInt(&digits);
        check(digits && row >= 5 && row <= 25);
        ++stripeWrites;
    } else if (command == "C50") {
        bool digits = false;
        const int row = frame.mid(4, 2).toInt(&digits);
        check(digits && row >= 0 && row <= 25);
        check(frame.size() - 10 <= 52); // the text
    } else {
        check(frame.size() == 5 && (command == "C10" || command == "C14" || command == "C20" || command == "C61"));
    }
}

struct Fixture {
    int argc = 1;
    char name[8] = "fuzz";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir folder;
    qint64 customers[2] = {};
    qint64 sales[2] = {}; // one of each customer

    Fixture()
    {
        qputenv("KIVOTRA_HOME", folder.path().toUtf8());
        qputenv("KIVOTRA_CONFIG_DIR", folder.path().toUtf8());
        check(CreateMissingTables().created.has_value());
        // Thousands of inputs a second: neither durability nor the page cache
        // of a shop's store is what is tested here, and the cache would count
        // as the parser's memory.
        Exec(Store(), "PRAGMA synchronous = OFF");
        Exec(Store(), "PRAGMA cache_size = -2000");
        const char *numbers[2] = {"00001", "00002"};
        for (int i = 0; i < 2; ++i) {
            customers[i] =
                InsertRecord(Store(), "Gomast", NewCustomerValues(numbers[i], "김하나", QDate(2026, 1, 1)));
            sales[i] =
                InsertRecord(Store(), "InOut", {{"Gono", numbers[i]}, {"GDate", "2026-03-15"}, {"OutPay", 1000}});
        }
    }

    // Every input starts from the same store: the issue counts it may raise.
    static constexpr int IssueCounts[2] = {0, 3};
    void reset()
    {
        for (int i = 0; i < 2; ++i)
            Exec(Store(), "UPDATE Gomast SET IssueCnt = ? WHERE Num = ?", {IssueCounts[i], customers[i]});
    }

    int issueCount(qint64 num)
    {
        QSqlQuery q = Exec(Store(), "SELECT IssueCnt FROM Gomast WHERE Num = ?", {num});
        return q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    fixture.reset();

    MemoryLine line;
    int stripeWrites = 0;
    line.onWrite = [&](const QByteArray &frame) { checkFrame(frame, stripeWrites); };
    RecordingDeviceHost host;
    CardState card;
    Kb101sTerminal terminal(line, card, host, Store(), std::chrono::milliseconds(0));
    const auto saleOf = [&](qint64 customer) {
        SaleResult sale;
        sale.customerNum = customer;
        sale.saleNum = fixture.sales[customer == fixture.customers[1]];
        return sale;
    };
    bool sellInSaleWindow = false;
    host.saleWindow = [&] {
        terminal.SaleFollowUp(sellInSaleWindow ? std::optional(saleOf(*host.current)) : std::nullopt);
    };

    for (size_t i = 0; i < size; ++i) {
        const uint8_t step = data[i];
        switch (step & 7) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const size_t length = i + 1 < size ? std::min<size_t>(data[i + 1], size - i - 2) : 0;
            line.inbox += QByteArray(reinterpret_cast<const char *>(data + i + 2), qsizetype(length));
            Q_EMIT line.bytesReceived(qint64(line.inbox.size()));
            i += 1 + length;
            break;
        }
        case 4: terminal.ReadButton(); break;
        case 5: terminal.EjectButton(); break;
        case 6:
            terminal.SaleFollowUp(step & 8 ? std::optional(saleOf(fixture.customers[(step >> 4) & 1]))
                                           : std::nullopt);
            break;
        case 7: terminal.Start(3); break;
        }
        sellInSaleWindow = step & 32;
        // The queued bytes and the (zero) second's wait.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // A new card counts once per stripe written for it, never more.
    int grown = 0;
    for (int i = 0; i < 2; ++i) {
        const int after = fixture.issueCount(fixture.customers[i]);
        check(after >= Fixture::IssueCounts[i]);
        grown += after - Fixture::IssueCounts[i];
    }
    check(grown <= stripeWrites);
    check(terminal.PrintStep >= Kb101sTerminal::Step::MemberNumber
          && terminal.PrintStep <= Kb101sTerminal::Step::GiveBack);
    return 0;
}
