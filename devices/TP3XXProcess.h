#pragma once

#include "devices/Tp3700Frames.h"

#include <QByteArray>
#include <QObject>
#include <variant>

namespace kivotra {

class SerialLine;

// What a result of the terminal carries: nothing, a letter, a number, a card,
// the issue or print job that completed, or a keyed-in value.
using Tp3700Data = std::variant<std::monostate, char, int, Tp3700CardRecord, Tp3700IssueRecord, Tp3700PrintRecord,
                                Tp3700KeyedInput>;

// The TP3700 driver: owns its serial line, builds the terminal's command
// frames, acknowledges and parses its replies, and reports each result
// through `message`, always from the event loop after the bytes that caused
// it were taken, never from inside the receive handler.
class TDumyClass : public QObject {
    Q_OBJECT
public:
    // Result codes of the operations.
    enum Result : int {
        Ok = 0,
        Failed = -1,
        NotInitialize = 65,
        CustomerIdRange = 66,
        DownloadIdRange = 67,
        BuzzerRange = 68,
        SumRange = 69,
        ReadDataSize = 70,
        UnknownCardType = 71,
        MarkCardType = 72,
        NoUseCommand = 73,
        PrintLineError = 74,
        PortRange = 75,
        IssueDigitRange = 76,
    };

    // Longest reply kept while it is collected; what grows beyond is dropped.
    static constexpr int Capacity = 256;

    explicit TDumyClass(QObject *parent = nullptr);
    ~TDumyClass() override;

    // Opens "COM<n>" at 9600 8N1; 0 too when it is open already.
    int PortOpen(int portNumber);
    int SetInitial(const Tp3700Settings &settings);
    int CheckTerminal();
    int Eject();
    int Buzzer(int digit);
    int ShowLCD(const QByteArray &first, const QByteArray &second);
    int IssueCard(const Tp3700IssueRecord &record);
    // Advances the record's line by 2, sends and keeps the advanced value.
    int PrintCard(Tp3700PrintRecord &record);
    // The checks IssueCard makes before it sends anything.
    int IssueCheck(const Tp3700IssueRecord &record) const;

    // The bytes the line delivered, in order.
    void Receive(QByteArrayView bytes);

    SerialLine &Line() const { return *m_line; }
    const QByteArray &Pending() const { return m_buffer; }
    // "ISSUE" or "NORMALPRINT" while the terminal works on that job.
    const QByteArray &AwaitedJob() const { return m_awaitedJob; }

Q_SIGNALS:
    // A result of the terminal: its kind letter and the data of that kind.
    void message(char kind, const Tp3700Data &data);

private:
    int Send(char letter, const QByteArray &params = {});
    void Frame(const QByteArray &frame);
    void CardData(char kind, const QByteArray &data);
    void Post(char kind, Tp3700Data data);

    SerialLine *m_line;
    QByteArray m_buffer;
    std::optional<Tp3700Settings> m_settings; // from SetInitial
    QByteArray m_awaitedJob;
    Tp3700IssueRecord m_issue;
    Tp3700PrintRecord m_print;
};

} // namespace kivotra
