/*
 * Turns the result of an import into text, either shortened for the window or whole for a file
 * beside the imported data. Findings are formatted as they are added and spooled to a temporary
 * file, so the whole report copies those lines back instead of formatting them again. Both
 * versions go through putReport, which writes UTF-8 to a QIODevice and differs only in how the
 * lists of findings are put out. Failures to write or read back the files are thrown as
 * LegacyDataError.
 */
#include "legacy/LegacyReport.h"

#include "legacy/ParadoxFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

namespace kivotra {

namespace {

// Money as the program shows it, with thousands separators, and the
// decimals a stored value may carry.
QString amount(double value)
{
    // Fixed to Korean so that the figures don't change with the machine's locale.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // 1234567 gives "1,234,567", while 1234.5 gives "1,234.50".
    const bool whole = value == std::floor(value);
    return korean.toString(value, 'f', whole ? 0 : 2);
}

LegacyDataError reportUnwritable(const QString &path, const QString &why)
{
    return LegacyDataError(
        QStringLiteral("불러오기 보고서를 쓸 수 없습니다.\r\r%1: %2").arg(QDir::toNativeSeparators(path), why));
}

// The write results are not looked at here: a QSaveFile remembers a failed write and its commit()
// then returns false.
void putLine(QIODevice &out, const QString &line)
{
    out.write(line.toUtf8());
    out.write("\n", 1);
}

// Whole, every finding from its file; for the window, the first ones and
// how many more the file holds.
template <typename Finding> void putFindings(QIODevice &out, const LegacyFindings<Finding> &findings, bool whole)
{
    if (whole) {
        findings.lines().copyTo(out);
        return;
    }
    for (const Finding &f : findings.kept())
        putLine(out, LegacyFindingLine(f));
    // With 250 findings and 100 kept, the line speaks of 150 more.
    if (findings.count() > findings.kept().size())
        putLine(out,
                QStringLiteral("    (그 밖의 %1건은 보고서 파일에 있습니다.)")
                    .arg(findings.count() - findings.kept().size()));
}

void putReport(QIODevice &out, const LegacyImportReport &report, bool whole)
{
    putLine(out, QStringLiteral("이전 프로그램 자료 불러오기: %1").arg(QDir::toNativeSeparators(report.folder)));
    putLine(out, QString());
    for (const LegacyTableReport &t : report.tables) {
        // A table without a file still gets its line, so the reader sees that it was passed over.
        if (t.file.isEmpty()) {
            putLine(out, QStringLiteral("%1: 파일 없음 (불러오지 않음)").arg(t.table));
            continue;
        }
        QString line = QStringLiteral("%1 (%2): %3행").arg(t.table, t.file).arg(t.rows);
        QStringList sums;
        for (const auto &[field, sum] : t.sums)
            sums << QStringLiteral("%1 합계 %2").arg(field, amount(sum));
        if (!sums.isEmpty())
            line += QStringLiteral(", ") + sums.join(QStringLiteral(", "));
        putLine(out, line);
        if (t.replaced > 0)
            putLine(out, QStringLiteral("    새 저장소에 있던 %1행을 대신함").arg(t.replaced));
        if (!t.defaulted.isEmpty())
            putLine(out,
                    QStringLiteral("    이전 형식: 없는 필드 %1에 기본값을 넣음")
                        .arg(t.defaulted.join(QStringLiteral(", "))));
        if (!t.ignored.isEmpty())
            putLine(out, QStringLiteral("    불러오지 않은 필드: %1").arg(t.ignored.join(QStringLiteral(", "))));
    }
    putLine(out, QString());
    putLine(out, QStringLiteral("필드 크기보다 길어 잘린 글: %1건").arg(report.cuts.count()));
    putFindings(out, report.cuts, whole);
    putLine(out, QStringLiteral("고객 합계와 매출 합계가 다른 곳: %1건").arg(report.differences.count()));
    putFindings(out, report.differences, whole);
    putLine(out, QStringLiteral("고객이 없는 고객번호의 매출: %1건").arg(report.salesWithoutCustomer));
    putLine(out, QStringLiteral("두 번 이상 있는 고객번호: %1개").arg(report.duplicateCustomerNumbers.count()));
    putFindings(out, report.duplicateCustomerNumbers, whole);
    putLine(out, QString());
    putLine(out, QStringLiteral("모두 %1행을 불러왔습니다.").arg(report.totalRows()));
}

} // namespace

void LegacyFindingLines::append(const QString &line)
{
    // An import without findings of a kind makes no temporary file for it. Copies taken after this
    // point share the file through the pointer, but each holds its own count.
    if (!m_file) {
        m_file = std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kivotra-legacy-XXXXXX")));
        if (!m_file->open())
            throw reportUnwritable(m_file->fileTemplate(), m_file->errorString());
    }
    // Compared in UTF-8 bytes, since Korean text has more bytes than characters.
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_file->write(bytes) != bytes.size())
        throw reportUnwritable(m_file->fileName(), m_file->errorString());
    ++m_count;
}

// Though const, it moves the position of the shared file. A complete copy leaves it at the end
// again, where a further append would go on.
void LegacyFindingLines::copyTo(QIODevice &out) const
{
    if (!m_file)
        return;
    const qint64 end = m_file->size();
    if (!m_file->seek(0))
        throw reportUnwritable(m_file->fileName(), m_file->errorString());
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 copied = 0;
    while (copied < end) {
        // Reads at most 64 KB at a time, so memory use doesn't grow with the number of findings. A
        // read of 0 bytes before the end counts as a failure too, or the loop would never finish.
        const qint64 n = m_file->read(chunk.data(), std::min<qint64>(chunk.size(), end - copied));
        if (n <= 0)
            throw reportUnwritable(m_file->fileName(), m_file->errorString());
        out.write(chunk.constData(), n);
        copied += n;
    }
}

QString LegacyFindingLine(const LegacyCutText &c)
{
    return QStringLiteral("    %1.%2 (Num %3): %4바이트 → %5바이트")
        .arg(c.table, c.field)
        .arg(c.num)
        .arg(c.bytes)
        .arg(c.size);
}

QString LegacyFindingLine(const LegacyBalanceDifference &d)
{
    return QStringLiteral("    고객번호 %1 (Num %2) %3: 저장 %4, 매출 합계 %5")
        .arg(d.gono)
        .arg(d.num)
        .arg(d.field, amount(d.stored), amount(d.sales));
}

QString LegacyFindingLine(const QString &customerNumber)
{
    return QStringLiteral("    ") + customerNumber;
}

qint64 LegacyImportReport::totalRows() const
{
    // Tables without a file keep their default of 0 rows and add nothing.
    qint64 rows = 0;
    for (const LegacyTableReport &t : tables)
        rows += t.rows;
    return rows;
}

QString LegacyReportText(const LegacyImportReport &report)
{
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    putReport(text, report, false);
    return QString::fromUtf8(text.data());
}

QString LegacyReportPath(const QString &beside)
{
    // Cleaning the path drops a trailing slash, which would otherwise leave fileName() empty:
    // "/shop/Data/" gives "/shop/Data-불러오기.txt".
    const QFileInfo info(QDir::cleanPath(QFileInfo(beside).absoluteFilePath()));
    // A folder keeps its full name, dots included; anything else loses its last suffix, so
    // "old.data.zip" becomes "old.data". A path that doesn't exist counts as a file here.
    const QString name = info.isDir() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(name + QStringLiteral("-불러오기.txt"));
}

QString WriteLegacyReport(const LegacyImportReport &report, const QString &beside)
{
    const QString path = LegacyReportPath(beside);
    // Written under a temporary name and put in place by commit(). If putReport throws while
    // copying findings, the destructor discards the partial text and an earlier report stays as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw reportUnwritable(path, file.errorString());
    putReport(file, report, true);
    if (!file.commit())
        throw reportUnwritable(path, file.errorString());
    return path;
}

} // namespace kivotra
