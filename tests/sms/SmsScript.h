#pragma once

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace kivotra::test {

// The scripted provider library of the tests, set up in a test's program
// folder: the settings point the binding at the built library, the script
// says what it answers, and its log tells what it was given.
class SmsScript {
public:
    explicit SmsScript(const QString &folder)
        : m_script(QDir(folder).filePath(QStringLiteral("sms-script.txt"))),
          m_log(QDir(folder).filePath(QStringLiteral("sms-calls.txt")))
    {
        qputenv("KIVOTRA_SMS_SCRIPT", m_script.toUtf8());
        useLibrary(QStringLiteral(KIVOTRA_SCRIPTED_SMS_LIBRARY));
    }
    ~SmsScript() { qunsetenv("KIVOTRA_SMS_SCRIPT"); }

    static void useLibrary(const QString &path)
    {
        IniFile(SettingsFilePath()).writeString(QStringLiteral("SMS"), QStringLiteral("Library"), path);
    }

    // A new script (a new state in the library) and an empty log.
    void write(const QStringList &lines) const
    {
        QFile::remove(m_log);
        QFile f(m_script);
        if (f.open(QIODevice::WriteOnly))
            f.write((QStringList{QStringLiteral("log=") + m_log} + lines).join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    // The calls logged so far, or only those of one function.
    QStringList calls(const QString &function = {}) const
    {
        QFile f(m_log);
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty()
                    && (function.isEmpty() || line.startsWith(function.toLatin1() + ' ')
                        || line == function.toLatin1()))
                    lines << QString::fromLatin1(line);
        return lines;
    }

    // A string argument as the log shows it.
    static QString hex(const QString &text) { return QString::fromLatin1(toCp949(text).toHex()); }

private:
    QString m_script, m_log;
};

} // namespace kivotra::test
