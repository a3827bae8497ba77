/*
 * Runs bearerbox, the fake SMS centre and smsbox as child processes and reads back what the centre
 * was sent. The constructor picks four ports, and start() writes them into one configuration and
 * launches the programs in that order, polling bearerbox's status page after each launch.
 * received() moves the centre's output into a buffer kept for the object's lifetime and parses the
 * whole of it on each call, so a test can poll it. The destructor stops the processes in reverse
 * start order.
 */
#include "KannelStack.h"

#include <QMap>

#include "network/HttpTransfer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

namespace kivotra::test {

namespace {

const QString Bearerbox = QStringLiteral("/usr/sbin/bearerbox");
const QString Smsbox = QStringLiteral("/usr/sbin/smsbox");
const QString FakeSmsc = QStringLiteral("/usr/lib/kannel/test/fakesmsc");
// Goes into the configuration and, unescaped, into the status URL, so it has to stay free of
// characters with a meaning in a query.
const QString StatusPassword = QStringLiteral("status-pw");

// Ports nobody listens on now: each is bound once by the test itself and let go.
QList<quint16> freePorts(int count)
{
    // Keeps each port bound until the function returns. Letting one go inside the loop could make
    // the system hand out the same number twice.
    std::vector<std::unique_ptr<QTcpServer>> held;
    QList<quint16> ports;
    while (ports.size() < count) {
        auto server = std::make_unique<QTcpServer>();
        // A failed listen ends the search with a shorter list, so the caller has to check the
        // size.
        if (!server->listen(QHostAddress::LocalHost, 0))
            break;
        ports << server->serverPort();
        held.push_back(std::move(server));
    }
    return ports;
}

} // namespace

bool KannelStack::installed()
{
    return QFileInfo(Bearerbox).isExecutable() && QFileInfo(Smsbox).isExecutable()
        && QFileInfo(FakeSmsc).isExecutable();
}

KannelStack::KannelStack()
{
    const QList<quint16> ports = freePorts(4);
    // All four or none: with fewer, the members stay 0, and start() recognises that by m_sendsms.
    if (ports.size() == 4) {
        m_admin = ports[0];
        m_box = ports[1];
        m_smsc = ports[2];
        m_sendsms = ports[3];
    }
}

KannelStack::~KannelStack()
{
    // smsbox and the centre first, then bearerbox.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess &p = **it;
        if (p.state() == QProcess::NotRunning)
            continue;
        // A polite stop gets 5 seconds, then the process is killed and given 2 more. Waiting here
        // means the programs have normally let go of their log files before m_dir is removed.
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
}

QString KannelStack::sendSmsUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/cgi-bin/sendsms").arg(m_sendsms);
}

QProcess *KannelStack::launch(const QString &program, const QStringList &args, const QString &log)
{
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(m_dir.path());
    // With an empty log name standard output stays in the pipe. The centre is launched that way
    // because received() reads its messages from there.
    if (!log.isEmpty())
        p->setStandardOutputFile(m_dir.filePath(log));
    p->start(program, args);
    QProcess *raw = p.get();
    // The vector takes ownership before the wait, so a program that fails to start is in it too;
    // the destructor passes over it as not running. The raw pointer stays valid when the vector
    // grows, since only the owning pointers move.
    m_processes.push_back(std::move(p));
    return raw->waitForStarted(5000) ? raw : nullptr;
}

bool KannelStack::waitForStatus(const QStringList &needles, int timeoutMs)
{
    const QUrl status(
        QStringLiteral("http://127.0.0.1:%1/status.txt?password=%2").arg(m_admin).arg(StatusPassword));
    QDeadlineTimer deadline(timeoutMs);
    QByteArray last;
    // Until bearerbox listens the transfers fail, which counts as "not yet" and leads to another
    // try after 50 ms.
    while (!deadline.hasExpired()) {
        HttpTransfer transfer;
        transfer.setStallTimeout(1000);
        if (transfer.run(status)) {
            last = transfer.body();
            // Each needle must occur somewhere in the page. An empty list is met by the first
            // successful fetch, which is how start() waits for bearerbox alone.
            if (std::all_of(needles.begin(), needles.end(),
                            [&](const QString &n) { return last.contains(n.toLatin1()); }))
                return true;
        }
        QTest::qWait(50);
    }
    // Shows the last page fetched, which tells what was still absent; it is empty if no fetch
    // succeeded.
    m_error = QStringLiteral("Kannel did not come up: %1").arg(QString::fromLatin1(last));
    return false;
}

bool KannelStack::start()
{
    if (!m_dir.isValid() || m_sendsms == 0) {
        m_error = QStringLiteral("no temporary folder or free ports");
        return false;
    }
    const QString dir = m_dir.path();
    // %2 and %6 occur twice and get the same value in both places, so smsbox connects to the port
    // bearerbox opens for it. The last arg() call fills %5 to %8 in one pass, so a percent sign in
    // the folder's path is not taken for a marker.
    const QString conf =
        QStringLiteral("group = core\n"
                       "admin-port = %1\nadmin-interface = 127.0.0.1\nadmin-password = admin-pw\n"
                       "status-password = %5\nadmin-allow-ip = 127.0.0.1\n"
                       "smsbox-port = %2\nsmsbox-interface = 127.0.0.1\nbox-allow-ip = 127.0.0.1\n"
                       "log-file = \"%6/bearerbox.log\"\nlog-level = 0\n\n"
                       "group = smsc\nsmsc = fake\nsmsc-id = FAKE\nport = %3\n"
                       "our-host = 127.0.0.1\nconnect-allow-ip = 127.0.0.1\n\n"
                       "group = smsbox\nbearerbox-host = 127.0.0.1\nbearerbox-port = %2\n"
                       "sendsms-port = %4\nsendsms-interface = 127.0.0.1\n"
                       "log-file = \"%6/smsbox.log\"\nlog-level = 0\n\n"
                       "group = sendsms-user\nusername = %7\npassword = %8\n"
                       "concatenation = true\nmax-messages = 2\nblack-list-regex = ^019\n")
            .arg(m_admin)
            .arg(m_box)
            .arg(m_smsc)
            .arg(m_sendsms)
            .arg(StatusPassword, dir, user(), password());
    QFile file(m_dir.filePath(QStringLiteral("kannel.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Closing flushes the text to disk before bearerbox opens it.
    file.close();
    // The centre connects to a port bearerbox opens, so bearerbox has to be answering first.
    if (!launch(Bearerbox, {file.fileName()}, QStringLiteral("bearerbox.out")) || !waitForStatus({}, 10000))
        return false;
    m_fakeSmsc =
        launch(FakeSmsc,
               {QStringLiteral("-H"), QStringLiteral("127.0.0.1"), QStringLiteral("-r"), QString::number(m_smsc),
                QStringLiteral("-m"), QStringLiteral("0"), QStringLiteral("0 0 text unused")},
               {});
    if (!m_fakeSmsc) {
        m_error = QStringLiteral("fakesmsc did not start");
        return false;
    }
    // The centre's link is up before smsbox starts, so a later failure to get ready points at
    // smsbox.
    if (!waitForStatus({QStringLiteral("online")}, 10000))
        return false;
    if (!launch(Smsbox, {file.fileName()}, QStringLiteral("smsbox.out")))
        return false;
    return waitForStatus({QStringLiteral("online"), QStringLiteral("smsbox")}, 10000);
}

namespace {

QString fromUcs2(const QByteArray &encoded)
{
    // Form encoding: '+' is a blank, a literal '+' comes as %2B.
    const QByteArray utf16 = QByteArray::fromPercentEncoding(QByteArray(encoded).replace('+', ' '));
    // Two bytes make one UTF-16 unit, high byte first: "%BD%04" gives 0xBD04, the syllable 봄. An
    // odd last byte is dropped.
    QString text;
    for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
        text += QChar(char16_t((uchar(utf16[i]) << 8) | uchar(utf16[i + 1])));
    return text;
}

} // namespace

QList<KannelStack::Received> KannelStack::received()
{
    // Bytes read from the process are gone from it, so they are added to the buffer. A line that
    // was cut off at one call is whole at a later one.
    if (m_fakeSmsc)
        m_fakeOutput += m_fakeSmsc->readAllStandardError() + m_fakeSmsc->readAllStandardOutput();
    QList<Received> got;
    // Parts of concatenated messages by receiver and reference, in order.
    QMap<std::pair<QString, int>, QMap<int, QString>> parts;
    QMap<std::pair<QString, int>, int> totals;
    for (const QByteArray &line : m_fakeOutput.split('\n')) {
        // "... Got message N: <from to KIND ...>": KIND "text" and the GSM
        // text as it is, "ucs-2" and URL-encoded UTF-16BE, or "udh", the
        // header of a concatenated part and "data" with its UCS-2.
        const qsizetype at = line.indexOf("Got message");
        // The last '>' is taken as the end, so a '>' inside the text does not cut it.
        const qsizetype open = line.indexOf('<', at), close = line.lastIndexOf('>');
        if (at < 0 || open < 0 || close < open)
            continue;
        const QByteArray body = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> head = body.split(' ');
        if (head.size() < 4)
            continue;
        const QString to = QString::fromLatin1(head[1]);
        // Skips three words and the blank after each, keeping blanks in the text: for "100 0115
        // text a  b" that is 3 + 4 + 4 + 3 = 14, leaving "a  b".
        const QByteArray rest = body.mid(head[0].size() + head[1].size() + head[2].size() + 3);
        if (head[2] == "text") {
            got.append({to, QString::fromUtf8(rest)});
        } else if (head[2] == "ucs-2") {
            got.append({to, fromUcs2(rest)});
        } else if (head[2] == "udh" && head.size() >= 6) {
            const QByteArray udh = QByteArray::fromPercentEncoding(head[3]);
            if (udh.size() < 6)
                continue;
            // Byte 3 of the header is the reference, byte 4 the number of parts and byte 5 this
            // part's number: 05 00 03 2A 02 01 is part 1 of 2 with reference 42.
            const std::pair key{to, int(uchar(udh[3]))};
            parts[key][uchar(udh[5])] = fromUcs2(head[5]);
            totals[key] = uchar(udh[4]);
            // A message is listed once its last part is in, so a half-received one does not count.
            // The inner map is sorted by part number, so parts that arrive out of order are still
            // joined correctly.
            if (parts[key].size() == totals[key])
                got.append({to, QStringList(parts[key].values()).join(QString())});
        }
    }
    return got;
}

} // namespace kivotra::test
