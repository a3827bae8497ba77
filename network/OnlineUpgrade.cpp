/*
 * Looks for a newer published build and installs it. The look reads a small text file and compares
 * its number with the built-in one; the installation does not rely on that number but has
 * FetchSigned verify manifest and file before anything on disk changes. The transfer that
 * FetchSigned filled then writes the program file, so it must not run anything else in between.
 */
#include "network/OnlineUpgrade.h"

#include "network/HttpTransfer.h"
#include "network/MakerServer.h"
#include "network/SignedDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kivotra {

namespace {

QString infoFileName(const QString &programFileName)
{
    // Only the letters "exe" are cut, so "Kivotra.EXE" keeps its dot and becomes "kivotra.inf"; a
    // name without them, such as "kivotra", is given a dot first.
    QString name = programFileName.toLower();
    if (name.endsWith(QLatin1String("exe")))
        name.chop(3);
    else
        name += QLatin1Char('.');
    return name + QLatin1String("inf");
}

} // namespace

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text)
{
    UpdateInfo info;
    bool haveVersion = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Blank lines, lines without an equals sign and lines with nothing before it are skipped,
        // not treated as errors.
        if (eq <= 0)
            continue;
        // Each Version line overwrites both the number and haveVersion, so the last one decides:
        // "Version=8" followed by "Version=x" yields nothing.
        if (line.left(eq).trimmed().compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            info.version = line.mid(eq + 1).trimmed().toInt(&haveVersion);
    }
    if (!haveVersion)
        return std::nullopt;
    return info;
}

QUrl UpdateInfoUrl(const QString &endpoint, const QString &programFileName)
{
    return MakerFileUrl(endpoint, QStringLiteral("update/") + infoFileName(programFileName));
}

QUrl UpdateFileUrl(const QString &endpoint, const QString &programFileName)
{
    return MakerFileUrl(endpoint, QStringLiteral("upfile/") + programFileName);
}

bool CopyToBackupFolder(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("backup")))
        return false;
    const QString copy = dir.filePath(QStringLiteral("backup/") + fileName);
    // QFile::copy does not overwrite, so an older backup has to be removed first.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        return false;
    return QFile::copy(dir.filePath(fileName), copy);
}

std::optional<int> NewerPublishedVersion(const QString &endpoint, const QString &programFileName, int deadlineMs)
{
    const QUrl infoUrl = UpdateInfoUrl(endpoint, programFileName);
    if (infoUrl.isEmpty())
        return std::nullopt;
    HttpTransfer transfer;
    transfer.setMaxBytes(MaxUpdateInfoBytes);
    transfer.setDeadline(deadlineMs);
    const std::optional<UpdateInfo> info = transfer.run(infoUrl) ? ParseUpdateInfo(transfer.body()) : std::nullopt;
    // With 7 installed, a published 8 is returned, while 7 or less counts as no news.
    if (!info || info->version <= InstalledUpdateVersion)
        return std::nullopt;
    return info->version;
}

UpgradeResult InstallUpdate(const QString &endpoint, const QString &programFile, qint64 maxBytes)
{
    const QFileInfo program(programFile);
    const QUrl fileUrl = UpdateFileUrl(endpoint, program.fileName());
    HttpTransfer transfer;
    // The information file is anyone's to write; the signed manifest says
    // which version the file is.
    const auto newer = [](const Manifest &manifest) -> std::optional<QString> {
        if (manifest.version > InstalledUpdateVersion)
            return std::nullopt;
        return QStringLiteral("서버의 프로그램은 버전 %1로, 설치된 버전 %2보다 새롭지 않아 설치하지 않습니다.")
            .arg(manifest.version)
            .arg(InstalledUpdateVersion);
    };
    const SignedFetch fetched = FetchSigned(transfer, fileUrl, QLatin1String(ProgramArtifact), maxBytes, newer);
    if (fetched.result == SignedFetch::Result::Failed)
        return {UpgradeOutcome::Refused,
                QStringLiteral("새 버전의 프로그램을 내려받지 못했습니다.\r\r다음에 다시 시도하세요."), true};
    if (fetched.result == SignedFetch::Result::Refused)
        return {UpgradeOutcome::Refused, fetched.refusal, true};

    const QString folder = program.absolutePath() + QLatin1Char('/');
    // The backup comes first and its failure ends the condition, so the program file is replaced
    // only once a copy of the old one exists.
    if (!CopyToBackupFolder(folder, program.fileName()) || !transfer.saveTo(program.absoluteFilePath()))
        return {UpgradeOutcome::Refused,
                QStringLiteral("프로그램 파일을 바꿀 수 없어 업데이트하지 못했습니다.\r\r%1")
                    .arg(QDir::toNativeSeparators(program.absoluteFilePath())),
                true};
    return {UpgradeOutcome::Replaced,
            QStringLiteral("새 버전으로 업데이트했습니다.\r\r프로그램을 다시 시작하면 새 버전이 실행됩니다."),
            false};
}

} // namespace kivotra
