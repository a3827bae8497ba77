#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kivotra::test {

// A real Kannel on loopback for one test: bearerbox and smsbox from a
// generated configuration, with the fake SMS centre as the operator side, on
// ports found free. Everything runs in a temporary folder and is stopped and
// removed with the object.
class KannelStack {
public:
    static bool installed(); // the Kannel programs are on this machine

    KannelStack();
    ~KannelStack();

    // Starts the three processes and waits until the centre and the smsbox
    // are on-line; false with the reason in error().
    bool start();
    QString error() const { return m_error; }

    QString sendSmsUrl() const;
    static QString user() { return QStringLiteral("kivotra"); }
    // At most 10 characters, as the login window takes.
    static QString password() { return QStringLiteral("sms-pw-42"); }

    // The messages the fake centre received so far: receiver and text, the
    // parts of a concatenated message joined. The sendsms user may send two
    // parts a message and is refused receivers starting with 019.
    struct Received {
        QString to, text;
        bool operator==(const Received &) const = default;
    };
    QList<Received> received();

private:
    bool waitForStatus(const QStringList &needles, int timeoutMs);
    QProcess *launch(const QString &program, const QStringList &args, const QString &log);

    QTemporaryDir m_dir;
    quint16 m_admin = 0, m_box = 0, m_smsc = 0, m_sendsms = 0;
    std::vector<std::unique_ptr<QProcess>> m_processes; // in start order
    QProcess *m_fakeSmsc = nullptr;
    QByteArray m_fakeOutput;
    QString m_error;
};

} // namespace kivotra::test
