// libFuzzer target: random bytes from a TP3700 terminal, in random pieces,
// into the driver's receive path, with either number format. Built by
// `make fuzz` only.
#include "devices/TP3XXProcess.h"
#include "support/FuzzCheck.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Every result is one the driver documents, with data that fits its kind.
void checkResult(char kind, const Tp3700Data &data, int numberFormat)
{
    // std::get throws when the variant holds another type, so a kind paired with the wrong data
    // ends the run before its range checks count.
    switch (kind) {
    case 'e': {
        const char letter = std::get<char>(data);
        check(letter == 'F' || letter == 'G' || (letter >= 'a' && letter <= 'm') || letter == 'q'
              || letter == 'v');
        break;
    }
    case 'g':
    case 'r': {
        const auto &card = std::get<Tp3700CardRecord>(data);
        check(card.CardType == 1 || card.CardType == 3);
        check(card.IssueDigit >= 0 && card.IssueDigit <= 9);
        // Number format 1 leaves room for nine decimal digits, the other format for seven.
        check(card.CustomerNumber < (numberFormat == 1 ? 1'000'000'000u : 10'000'000u));
        check(card.Line >= -4 && card.Line <= 95);
        check(card.Sum < 100'000'000u);
        break;
    }
    case 'i': check(std::get<int>(data) >= 0 && std::get<int>(data) <= 99999); break;
    case 'j':
    case 's': check(std::holds_alternative<std::monostate>(data)); break;
    case 'o': check(QByteArrayView("WCPQRUVX").contains(std::get<char>(data))); break;
    case 'q': {
        const auto &input = std::get<Tp3700KeyedInput>(data);
        check(input.Length == input.Text.size() && !input.Text.contains(' '));
        check(input.Length <= TDumyClass::Capacity);
        break;
    }
    // A kind without a case here fails the run, so a kind added to the driver needs its own case
    // first.
    default: check(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_tp3700";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    if (size < 2)
        return 0;
    const int numberFormat = data[0] & 1;
    const int pieceLength = 1 + data[1] % 64;
    const QByteArrayView all(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // Every result comes from a frame, and every frame starts with an STX.
    const qsizetype frames = all.count('\x02');
    TDumyClass driver;
    check(driver.SetInitial(Tp3700Settings{numberFormat, 1, 1, {}}) == TDumyClass::Ok);
    qsizetype results = 0;
    QObject::connect(&driver, &TDumyClass::message, [&](char kind, const Tp3700Data &result) {
        ++results;
        checkResult(kind, result, numberFormat);
    });

    for (QByteArrayView rest = all; !rest.isEmpty();) {
        const QByteArrayView piece = rest.first(qMin(rest.size(), qsizetype(pieceLength)));
        rest = rest.sliced(piece.size());
        driver.Receive(piece);
        check(driver.Pending().size() <= TDumyClass::Capacity);
        // Every receiver's: delivering one receiver's events leaves their
        // places in the queue, which then grows with every input run.
        QCoreApplication::sendPostedEvents();
    }
    check(results <= frames);
    return 0;
}
