#include "legacy/LegacyReport.h"

#include "legacy/ParadoxFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

namespace kivotra {

namespace {

// Money as the program shows it, with thousands separators, and the
// decimals a stored value may carry.
QString amount(double value)
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const bool whole = value == std::floor(value);
    return korean.toString(value, 'f', whole ? 0 : 2);
}

} // namespace

qint64 LegacyImportReport::totalRows() const
{
    qint64 rows = 0;
    for (const LegacyTableReport &t : tables)
        rows += t.rows;
    return rows;
}

QString LegacyReportText(const LegacyImportReport &report)
{
    QStringList lines;
    lines << QStringLiteral("이전 프로그램 자료 불러오기: %1").arg(QDir::toNativeSeparators(report.folder));
    lines << QString();
    for (const LegacyTableReport &t : report.tables) {
        if (t.file.isEmpty()) {
            lines << QStringLiteral("%1: 파일 없음 (불러오지 않음)").arg(t.table);
            continue;
        }
        QString line = QStringLiteral("%1 (%2): %3행").arg(t.table, t.file).arg(t.rows);
        QStringList sums;
        for (const auto &[field, sum] : t.sums)
            sums << QStringLiteral("%1 합계 %2").arg(field, amount(sum));
        if (!sums.isEmpty())
            line += QStringLiteral(", ") + sums.join(QStringLiteral(", "));
        lines << line;
        if (t.replaced > 0)
            lines << QStringLiteral("    새 저장소에 있던 %1행을 대신함").arg(t.replaced);
        if (!t.defaulted.isEmpty())
            lines << QStringLiteral("    이전 형식: 없는 필드 %1에 기본값을 넣음")
                         .arg(t.defaulted.join(QStringLiteral(", ")));
        if (!t.ignored.isEmpty())
            lines << QStringLiteral("    불러오지 않은 필드: %1").arg(t.ignored.join(QStringLiteral(", ")));
    }
    lines << QString();
    lines << QStringLiteral("필드 크기보다 길어 잘린 글: %1건").arg(report.cuts.size());
    for (const LegacyCutText &c : report.cuts)
        lines << QStringLiteral("    %1.%2 (Num %3): %4바이트 → %5바이트")
                     .arg(c.table, c.field)
                     .arg(c.num)
                     .arg(c.bytes)
                     .arg(c.size);
    lines << QStringLiteral("고객 합계와 매출 합계가 다른 곳: %1건").arg(report.differences.size());
    for (const LegacyBalanceDifference &d : report.differences)
        lines << QStringLiteral("    고객번호 %1 (Num %2) %3: 저장 %4, 매출 합계 %5")
                     .arg(d.gono)
                     .arg(d.num)
                     .arg(d.field, amount(d.stored), amount(d.sales));
    lines << QStringLiteral("고객이 없는 고객번호의 매출: %1건").arg(report.salesWithoutCustomer);
    lines << QStringLiteral("두 번 이상 있는 고객번호: %1개").arg(report.duplicateCustomerNumbers.size());
    if (!report.duplicateCustomerNumbers.isEmpty())
        lines << QStringLiteral("    ") + report.duplicateCustomerNumbers.join(QStringLiteral(", "));
    lines << QString();
    lines << QStringLiteral("모두 %1행을 불러왔습니다.").arg(report.totalRows());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString LegacyReportPath(const QString &beside)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(beside).absoluteFilePath()));
    const QString name = info.isDir() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(name + QStringLiteral("-불러오기.txt"));
}

QString WriteLegacyReport(const LegacyImportReport &report, const QString &beside)
{
    const QString path = LegacyReportPath(beside);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(LegacyReportText(report).toUtf8()) < 0 || !file.commit())
        throw LegacyDataError(QStringLiteral("불러오기 보고서를 쓸 수 없습니다.\r\r%1: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    return path;
}

} // namespace kivotra
