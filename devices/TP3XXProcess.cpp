/*
 * Turns calls into command frames for the terminal, and the bytes that come back into queued
 * message signals. A command checks its arguments, then Send writes the frame built by
 * tp3700::Frame. In the other direction Receive collects one frame, acknowledges it and passes it
 * to Frame, which sorts replies by letter and hands results to Post. SetInitial must succeed
 * before IssueCard or PrintCard. Those two keep their record and m_awaitedJob, because the
 * completion status "W" names no job and is matched to the one kept.
 */
#include "devices/TP3XXProcess.h"

#include "devices/DeviceConfig.h"
#include "devices/QtSerialLine.h"
#include "devices/TerminalFrames.h"
#include "foundation/Logging.h"

namespace kivotra {

namespace {

const QByteArray IssueJob("ISSUE");
const QByteArray PrintJob("NORMALPRINT");

// Terminal errors reported to the main window; the others are not the
// program's concern.
bool reportedError(char letter)
{
    return (letter >= 'a' && letter <= 'm') || letter == 'q' || letter == 'v';
}

// Status letters of "o" besides the job completion "W".
bool reportedStatus(char letter)
{
    return QByteArrayView("CPQRUVX").contains(letter);
}

} // namespace

TDumyClass::TDumyClass(QObject *parent) : QObject(parent), m_line(new QtSerialLine(this))
{
    m_line->setObjectName(QStringLiteral("CommPortDriver"));
    connect(m_line, &SerialLine::bytesReceived, this, [this] { Receive(m_line->read()); });
}

TDumyClass::~TDumyClass() = default;

int TDumyClass::PortOpen(int portNumber)
{
    if (portNumber < 1)
        return PortRange;
    if (m_line->isOpen())
        return Ok;
    return m_line->open(PortName(portNumber), LineSettings{}) ? Ok : Failed;
}

// Stores the settings and sends nothing; rejected settings leave the earlier ones in force.
int TDumyClass::SetInitial(const Tp3700Settings &settings)
{
    if (settings.NumberFormat != 0 && settings.NumberFormat != 1)
        return CustomerIdRange;
    if (settings.DownloadId < 1 || settings.DownloadId > 999)
        return DownloadIdRange;
    if (settings.PrintMode != 1)
        return NoUseCommand;
    m_settings = settings;
    return Ok;
}

int TDumyClass::CheckTerminal()
{
    return Send('O');
}

int TDumyClass::Eject()
{
    return Send('X');
}

int TDumyClass::Buzzer(int digit)
{
    if (digit < 1 || digit > 9)
        return BuzzerRange;
    return Send('F', QByteArray::number(digit));
}

int TDumyClass::ShowLCD(const QByteArray &first, const QByteArray &second)
{
    return Send('C', tp3700::LcdText(first, second));
}

int TDumyClass::IssueCheck(const Tp3700IssueRecord &record) const
{
    if (!m_settings)
        return NotInitialize;
    if (record.CardMode != 1)
        return record.CardMode == 3 ? MarkCardType : UnknownCardType;
    if (record.IssueDigit < 0 || record.IssueDigit >= 10)
        return IssueDigitRange;
    // The number field is 7 or 9 characters wide and padding does not cut, so a larger number
    // would shift the sum behind it. Format 0 takes up to 9,999,999, format 1 up to 999,999,999.
    if (record.CustomerNumber >= (m_settings->NumberFormat == 1 ? 1'000'000'000u : 10'000'000u))
        return CustomerIdRange;
    if (record.Sum >= tp3700::SumLimit)
        return SumRange;
    return Ok;
}

int TDumyClass::IssueCard(const Tp3700IssueRecord &record)
{
    if (const int check = IssueCheck(record); check != Ok)
        return check;
    const int result = Send('I', tp3700::IssueParams(record, *m_settings));
    // Kept after a successful write, for the "W" that later reports this job as done; a refused
    // command leaves the earlier job as it was.
    if (result == Ok) {
        m_issue = record;
        m_awaitedJob = IssueJob;
    }
    return result;
}

int TDumyClass::PrintCard(Tp3700PrintRecord &record)
{
    if (!m_settings)
        return NotInitialize;
    // The line field has two digits.
    if (record.Line < 6 || record.Line + 2 > 99)
        return PrintLineError;
    if (record.Sum >= tp3700::SumLimit)
        return SumRange;
    record.Line += 2;
    const int result = Send('P', tp3700::PrintParams(record));
    if (result == Ok) {
        m_print = record;
        m_awaitedJob = PrintJob;
    }
    return result;
}

int TDumyClass::Send(char letter, const QByteArray &params)
{
    // A new command: whatever part of a reply came before it is dropped.
    m_buffer.clear();
    return m_line->write(tp3700::Frame(letter, params)) ? Ok : Failed;
}

void TDumyClass::Receive(QByteArrayView bytes)
{
    QByteArray dropped;
    for (const char byte : bytes) {
        // Only a frame is collected: a lone ACK or SI, or noise in front of
        // a frame, goes with the next byte.
        if (!m_buffer.isEmpty() && m_buffer[0] != ctl::STX)
            dropped += std::exchange(m_buffer, {});
        if (m_buffer.size() >= Capacity)
            dropped += std::exchange(m_buffer, {});
        m_buffer += byte;
        // ETX is next to last once the block check has followed it. The size test comes before the
        // index, which would be -1 for a single byte.
        if (m_buffer[0] == ctl::STX && m_buffer.size() >= 3 && m_buffer[m_buffer.size() - 2] == ctl::ETX) {
            // The buffer is emptied first because Frame may reach Send through CardData, and Send
            // clears it. The ACK goes out ahead of such a command.
            const QByteArray frame = std::exchange(m_buffer, {});
            m_line->write(QByteArray(1, ctl::ACK));
            Frame(frame);
        }
    }
    // A lone ACK or SI is the terminal's answer to a command, not noise.
    if (dropped.size() > 1 || (dropped.size() == 1 && dropped[0] != ctl::ACK && dropped[0] != ctl::SI))
        qCInfo(lcDevices).noquote() << "TP3700: dropped" << dropped.size()
                                    << "bytes outside a frame:" << dropped.left(64).toHex(' ');
}

void TDumyClass::Frame(const QByteArray &frame)
{
    if (frame.size() < 4)
        return; // STX ETX BCC: no letter
    const char letter = frame[1];
    // Leaves out STX, the letter, ETX and the block check: the five bytes of a completion give
    // "W".
    const QByteArray data = frame.mid(2, frame.size() - 4);
    switch (letter) {
    case 'e':
        if (!data.isEmpty() && reportedError(data[0]))
            Post('e', data[0]);
        break;
    case 'g':
    case 'r': CardData(letter, data); break;
    case 'i':
        // A garbled identification is not taken for terminal 0.
        if (const auto id = tp3700::DigitsValue(data.left(5)))
            Post('i', int(*id));
        break;
    case 'j':
    case 's': Post(letter, {}); break;
    case 'o':
        if (data.isEmpty())
            break;
        if (data[0] == 'W') {
            if (m_awaitedJob == IssueJob)
                Post('t', m_issue);
            else if (m_awaitedJob == PrintJob)
                Post('u', m_print);
            else
                Post('o', 'W');
            // A further "W" without a new job is then reported as a plain status.
            m_awaitedJob.clear();
        } else if (reportedStatus(data[0])) {
            Post('o', data[0]);
        }
        break;
    case 'q': {
        const QByteArray keyed = QByteArray(data).replace(' ', QByteArray());
        Post('q', Tp3700KeyedInput{int(keyed.size()), keyed});
        break;
    }
    default: break;
    }
}

void TDumyClass::CardData(char kind, const QByteArray &data)
{
    // Before SetInitial the 7-digit layout is assumed.
    const tp3700::CardDataResult result = tp3700::ParseCardData(data, m_settings ? m_settings->NumberFormat : 0);
    if (result.card) {
        Post(kind, *result.card);
        return;
    }
    // Post is queued, so the eject command below is written before a receiver of the error can
    // send its own.
    Post('e', result.error);
    Send('X');
}

// Takes the data by value, so a later job that overwrites m_issue or m_print does not change a
// result still queued.
void TDumyClass::Post(char kind, Tp3700Data data)
{
    QMetaObject::invokeMethod(
        this, [this, kind, data = std::move(data)] { Q_EMIT message(kind, data); }, Qt::QueuedConnection);
}

} // namespace kivotra
